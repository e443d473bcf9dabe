// The system font scan: the font engine asks once which of the phone's fonts to use.
#include <dirent.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "port/file_names.h"
#include "port/porting.h"
#include "port/system_root.h"

namespace kx::port {
namespace {

constexpr char kFontFolder[] = "/system/fonts/";

// Name parts of the families the engine prefers, in order of preference.
constexpr const char* kPreferredParts[] = {"droids", "droidnask", "korvane", "lohit", "gs"};

// The folder's entries sorted by name, so that the result does not hang on the order in
// which the file system happens to return them.
std::vector<std::string> SortedEntries(const std::string& folder) {
    std::vector<std::string> names;
    DIR* directory = opendir(folder.c_str());
    if (!directory) return names;
    while (const dirent* entry = readdir(directory))
        names.emplace_back(entry->d_name);
    closedir(directory);
    std::sort(names.begin(), names.end());
    return names;
}

bool IsRegularTrueType(const std::string& lowered) {
    return std::strcmp(getFileExtension(lowered.c_str()), ".ttf") == 0 &&
           lowered.find("bold") == std::string::npos;
}

// A name is listed once for each preferred part it contains.
void ListFont(const std::string& name, std::vector<std::string>& paths) {
    std::string lowered = name;
    LowerAscii(lowered.data());
    if (!IsRegularTrueType(lowered)) return;
    for (const char* part : kPreferredParts)
        if (lowered.find(part) != std::string::npos && paths.size() < BSYSTEM_FONT_MAX)
            paths.push_back(kFontFolder + name);
}

}  // namespace
}  // namespace kx::port

extern "C" void BGetSystemFont(int* count, int* inMemory, const char** sources, int* sizes) {
    static std::vector<std::string> paths;
    paths.clear();
    for (const std::string& name : kx::port::SortedEntries(kx::port::SystemPath("/system/fonts")))
        if (paths.size() < BSYSTEM_FONT_MAX) kx::port::ListFont(name, paths);
    for (size_t i = 0; i < paths.size(); ++i) {
        if (count) ++*count;
        if (inMemory) inMemory[i] = 0;
        if (sources) sources[i] = paths[i].c_str();
        if (sizes) sizes[i] = 0;
    }
}
