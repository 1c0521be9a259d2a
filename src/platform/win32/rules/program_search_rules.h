// Which files a Windows program name may stand for, as pure text: the name with the
// executable extensions of PATHEXT. The search itself along PATH (which of the files exist)
// is the Windows layer's.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace mora::platform::win32 {

// The executable extensions when PATHEXT is unset, written as PATHEXT is.
inline constexpr std::string_view kDefaultExecutableExtensions = ".COM;.EXE;.BAT;.CMD";

// Whether `text` ends in `end`, ASCII letters compared without case, as the file system does.
bool endsWithIgnoringCase(std::string_view text, std::string_view end);

// Whether the name holds a directory part ('\', '/' or a drive "C:"): such a name is looked
// for where it points, never along PATH.
bool hasDirectoryPart(std::string_view name);

// The file names to look for, in order: the name as it is when it already ends in one of the
// extensions (ASCII letters compared without case, as the file system does), then the name
// with each extension appended.
std::vector<std::string> candidateNames(const std::string& name,
                                        const std::vector<std::string>& extensions);

// Whether the file is a batch file, run by cmd.exe rather than started itself: its name ends
// in ".bat" or ".cmd", in any case.
bool isBatchFile(std::string_view path);

}  // namespace mora::platform::win32
