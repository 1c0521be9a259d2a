// Whether the interpreter takes its shortcuts, each of which must give exactly what the general
// path beside it gives. Builds configured with MORA_FAST_PATHS=OFF leave them all out.
#pragma once

namespace mora {

#ifdef MORA_NO_FAST_PATHS
inline constexpr bool kFastPaths = false;
#else
inline constexpr bool kFastPaths = true;
#endif

}  // namespace mora
