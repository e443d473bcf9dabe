// kxview: the command-line stand-in for the phone's application. It sends the engine
// events and shows their results; it holds no document logic of its own.
#include <cstdio>
#include <cstring>

#include "kxengine/kxengine.h"

namespace {

constexpr int kExitUsage = 2;

void PrintUsage(FILE* out) {
    std::fputs(
        "usage:\n"
        "  kxview render FILE DIR [--dpi 72|100|150|200|300|600] [--pages 1-3,5] [--jpeg]\n"
        "  kxview info   FILE [--password P]\n"
        "  kxview text   FILE [--password P]\n"
        "  kxview view   FILE OUT.png [--screen WxH] [--password P] [STEP...]\n"
        "        steps: page=N zoom=N fit=width|page scroll=DX,DY rotate=DEG continuous reflow find=TEXT\n"
        "  common options: --heap MB\n",
        out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        PrintUsage(stdout);
        return 0;
    }
    PrintUsage(stderr);
    return kExitUsage;
}
