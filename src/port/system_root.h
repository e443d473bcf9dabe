// Where the phone's /system lives on this machine: the folder named by KX_SYSTEM_ROOT, else
// the "system" folder that the build assembles beside the engine library (kxengine/system
// there in an installed tree), else the build's own one (for programs that link the engine
// statically).
#pragma once

#include <string>

namespace kx::port {

// The root that stands for "/system", without a trailing slash. KX_SYSTEM_ROOT is read
// at every call, so that a program may point the engine elsewhere before it looks.
std::string SystemRoot();

// A path below "/system/" rewritten under the root; any other path is returned as it is.
std::string SystemPath(const char* path);

}  // namespace kx::port
