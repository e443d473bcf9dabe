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

// The "system" folder beside the file that holds this code (the build tree), or the one of an
// installed tree, when there is one.
std::string RootBesideImage() {
    Dl_info image{};
    if (!dladdr(reinterpret_cast<void*>(&SystemRoot), &image) || !image.dli_fname) return {};
    std::string folder = image.dli_fname;
    const size_t slash = folder.rfind('/');
    folder = slash == std::string::npos ? std::string(".") : folder.substr(0, slash);
    for (const char* place : {kSystemPrefix, kInstalledRoot}) {
        std::string root = folder + place;
        if (IsDirectory(root)) return root;
    }
    return {};
}

std::string BuiltRoot() {
    if (std::string beside = RootBesideImage(); !beside.empty()) return beside;
    return KX_BUILD_SYSTEM_ROOT;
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
