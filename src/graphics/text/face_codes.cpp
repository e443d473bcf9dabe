/*
 * Turns a font family name into a numeric face code, and some of those codes into a script slot.
 * LookUpFaceCode folds a copy of the name to ASCII lower case and scans the table for an exact
 * match. FontEngine::FaceCodeFromName stores the result, and the advance tables are then searched
 * by the same code, so renumbering a family here affects its measured widths too.
 */
#include "graphics/text/face_codes.h"

namespace kx {
namespace {

// Several names may share a code, so a code does not lead back to a single name.
struct FaceCodeName {
    uint16_t code;
    std::u16string_view name;
};

// Names are lower-case; the device's own brand (35) and maker's faces (44..50) are the build's
// choice: this build gives 44 to Cambria, whose metric-compatible face it measures.
constexpr FaceCodeName kFaceCodes[] = {
    {1, u"바탕"},
    {1, u"견고딕"},
    {1, u"batang"},
    {2, u"굴림"},
    {2, u"새굴림"},
    {2, u"geuli"},
    {3, u"times new roman"},
    {4, u"arial"},
    {5, u"verdana"},
    {6, u"tahoma"},
    {7, u"궁서"},
    {8, u"돋움"},
    {8, u"dotum"},
    {9, u"palatino"},
    {9, u"palatino linotype"},
    {10, u"comic sans ms"},
    {11, u"geneva"},
    {12, u"garamond"},
    {13, u"bodoni"},
    {14, u"ibdkjk+agaramond"},
    {15, u"hy그래픽"},
    {16, u"matisseitc"},
    {17, u"휴먼아미체"},
    {18, u"monotype corsiva"},
    {19, u"interpark_go530"},
    {20, u"interpark_go540"},
    {21, u"interpark_go550"},
    {22, u"interpark_mj430"},
    {23, u"futura"},
    {24, u"hooge 05_53"},
    {25, u"arial narrow"},
    {26, u"hy헤드라인m"},
    {27, u"calibri"},
    {28, u"georgia"},
    {29, u"helvetica"},
    {30, u"trebuchet ms"},
    {31, u"castellar"},
    {32, u"centaur"},
    {33, u"century schoolbook"},
    {36, u"ＭＳ Ｐゴシック"},
    {38, u"lucida sans unicode"},
    {39, u"newbaskerville-roman"},
    {40, u"나눔명조"},
    {41, u"나눔고딕"},
    {42, u"hygothic"},
    {43, u"hygothic-extra"},
    {43, u"hy견고딕"},
    {43, u"hy견명조"},
    {44, u"cambria"},
    {100, u"courier new"},
    {101, u"바탕체"},
    {102, u"굴림체"},
    {103, u"궁서체"},
    {104, u"돋움체"},
    {105, u"simsun"},
    {105, u"宋体"},
    {106, u"motoyalmaru"},
    {107, u"wingdings"},
    {108, u"webdings"},
};

// Compared as a prefix, so the name followed by a weight or style also matches; the table entries
// need the whole name.
constexpr std::u16string_view kMalgunGothicPrefix = u"맑은 고딕";
constexpr size_t kMaxNameUnits = 64;

// Letters outside ASCII pass unchanged, so full-width letters in the table match only as written
// there.
char16_t LowerAscii(char16_t c) {
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c;
}

}  // namespace

std::optional<uint16_t> LookUpFaceCode(std::u16string_view name) {
    // The length test protects the fixed buffer below: 64 units still fit, 65 give no code.
    if (name.empty() || name.size() > kMaxNameUnits) return std::nullopt;
    char16_t lower[kMaxNameUnits];
    for (size_t i = 0; i < name.size(); ++i)
        lower[i] = LowerAscii(name[i]);
    const std::u16string_view key(lower, name.size());
    if (key.starts_with(kMalgunGothicPrefix)) return 15;
    for (const auto& [code, candidate] : kFaceCodes) {
        if (key != candidate) continue;
        // "Batang" counts only with its second letter in lower case.
        if (candidate == u"batang" && name[1] != u'a') continue;
        return code;
    }
    return std::nullopt;
}

// Returns -1 for a family without a slot, which callers must test before using it as an index.
int8_t ScriptSlotForFaceCode(uint16_t code) {
    switch (code) {
        case 1:
            return 7;
        case 2:
            return 5;
        case 3:
            return 0;
        case 4:
            return 1;
        case 5:
            return 4;
        case 6:
            return 2;
        case 8:
            return 6;
        case kFaceCodeCourierNew:
            return 3;
        default:
            return -1;
    }
}

// Accepts the same codes that ScriptSlotForFaceCode gives a slot, so a new slot there needs a
// change here.
bool IsKnownFamilyCode(uint16_t code) {
    return (code >= 1 && code <= 6) || code == 8 || code == kFaceCodeCourierNew;
}

}  // namespace kx
