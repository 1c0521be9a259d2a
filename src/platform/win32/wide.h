// The Windows calls take UTF-16 text; the shell holds UTF-8. Used inside the Windows layer only.
#pragma once

#include <string>
#include <string_view>

namespace mora::platform::win32 {

// UTF-8 to UTF-16. Ill-formed bytes become U+FFFD, as they would anywhere the system reads
// text; callers that must not act on a changed name check with isWellFormedUtf8 first.
std::wstring toWide(std::string_view text);

// Whether the bytes are well-formed UTF-8, so toWide changes nothing.
bool isWellFormedUtf8(std::string_view text);

// UTF-16 to UTF-8. An unpaired surrogate (file names may hold one) becomes U+FFFD.
std::string fromWide(std::wstring_view text);

}  // namespace mora::platform::win32
