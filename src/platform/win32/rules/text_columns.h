// How the console line editor shows one code point: the columns it takes and the text drawn
// for it. Wide East Asian characters take two columns; combining marks and other zero-width
// code points none, drawn in the column of the character before them; control characters show
// in caret notation ("^C"), as the editor must not send them to the console as controls.
#pragma once

#include <string>

namespace mora::platform::win32 {

size_t columnsOf(char32_t c);

// Whether the code point is drawn together with the one before it, so the cursor never stops
// between the two.
bool joinsPrevious(char32_t c);

// The text drawn for the code point, `columnsOf(c)` columns wide.
std::u32string shownAs(char32_t c);

}  // namespace mora::platform::win32
