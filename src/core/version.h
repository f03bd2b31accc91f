// The program's version. CMakeLists.txt gives it to the build (project()'s
// version and its stage); the banner, --version and the VGM's converter tag
// take it from here.
#pragma once

namespace sonabrix {

inline constexpr const char* kVersion = SONABRIX_VERSION;  // "2.4.2 Alpha"
// As --version prints it.
inline constexpr const char* kProgramVersion = "sonabrix " SONABRIX_VERSION;

}  // namespace sonabrix
