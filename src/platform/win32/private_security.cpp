#include "platform/win32/private_security.h"

#include <sddl.h>

#include <string>
#include <vector>

namespace mora::platform::win32 {
namespace {

// The current user's security identifier as text, "S-1-5-21-...", or "" when it cannot be had.
std::wstring currentUserSid() {
  HANDLE token = nullptr;
  if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token)) return {};
  DWORD size = 0;
  (void)::GetTokenInformation(token, TokenUser, nullptr, 0, &size);
  std::vector<unsigned char> buffer(size);
  std::wstring text;
  wchar_t* sid = nullptr;
  if (size > 0 && ::GetTokenInformation(token, TokenUser, buffer.data(), size, &size) &&
      ::ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid, &sid)) {
    text = sid;
    ::LocalFree(sid);
  }
  ::CloseHandle(token);
  return text;
}

// "P" protects the list from the folder's inheritable entries; "FA" is full file access.
SECURITY_ATTRIBUTES* makeAttributes() {
  const std::wstring sid = currentUserSid();
  if (sid.empty()) return nullptr;
  const std::wstring descriptor = L"D:P(A;;FA;;;" + sid + L")";
  PSECURITY_DESCRIPTOR made = nullptr;
  if (!::ConvertStringSecurityDescriptorToSecurityDescriptorW(descriptor.c_str(), SDDL_REVISION_1,
                                                              &made, nullptr)) {
    return nullptr;
  }
  // Kept for the process's life, like the attributes that point to it.
  static SECURITY_ATTRIBUTES attributes{sizeof attributes, made, FALSE};
  return &attributes;
}

}  // namespace

SECURITY_ATTRIBUTES* privateFileAttributes() {
  static SECURITY_ATTRIBUTES* const attributes = makeAttributes();
  return attributes;
}

}  // namespace mora::platform::win32
