#include "port/system_root.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>

namespace kx::port {
namespace {

constexpr char kSystemPrefix[] = "/system";
// Where an installed library finds it: in its own folder under the library folder.
constexpr char kInstalledRoot[] = "/kxengine/system";

bool IsDirectory(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool IsEngineLibrary(const std::string& file) {
    const size_t slash = file.rfind('/');
    return file.compare(slash == std::string::npos ? 0 : slash + 1, 11, "libkxengine") == 0;
}

// The shared library's own stand-in: the "system" folder that the build assembles beside it, or
// the one an installed tree keeps below the library folder. An installed library looks nowhere
// else, so that a tree without its fonts shows as one. A program that links the engine
// statically takes the build's own.
std::string BuiltRoot() {
    Dl_info image{};
    if (!dladdr(reinterpret_cast<void*>(&SystemRoot), &image) || !image.dli_fname ||
        !IsEngineLibrary(image.dli_fname))
        return KX_BUILD_SYSTEM_ROOT;
    std::string folder = image.dli_fname;
    const size_t slash = folder.rfind('/');
    folder = slash == std::string::npos ? std::string(".") : folder.substr(0, slash);
    if (std::string built = folder + kSystemPrefix; IsDirectory(built)) return built;
    return folder + kInstalledRoot;
}

}  // namespace

std::string SystemRoot() {
    if (const char* chosen = std::getenv("KX_SYSTEM_ROOT"); chosen && *chosen) {
        std::string root = chosen;
        while (root.size() > 1 && root.back() == '/')
            root.pop_back();
        return root;
    }
    static const std::string built = BuiltRoot();
    return built;
}

std::string SystemPath(const char* path) {
    if (!path) return {};
    constexpr size_t kPrefixLength = sizeof kSystemPrefix - 1;
    if (std::strncmp(path, kSystemPrefix, kPrefixLength) != 0 ||
        (path[kPrefixLength] != '/' && path[kPrefixLength] != '\0'))
        return path;
    return SystemRoot() + (path + kPrefixLength);
}

}  // namespace kx::port
