// The program's name and version, as --version prints them.
#pragma once

namespace sonabrix {

inline constexpr const char* kProgramVersion = "sonabrix 2.4.2 Alpha";

}  // namespace sonabrix
