/*
 * Sets up the engine's starting values: the line-break character lists, the default page and list
 * objects, and the screen metrics. The lists are fixed arrays closed by a 0 unit, which Fill
 * writes and InList relies on to stop.
 */
#include "wordproc/model/wp_defaults.h"

#include <algorithm>
#include <initializer_list>

#include "base/units.h"
#include "wordproc/model/list_definition.h"
#include "wordproc/model/page_numbers.h"
#include "wordproc/model/page_setup.h"
#include "wordproc/model/wp_page.h"

namespace kx {

namespace {

constexpr char16_t kHangingChars[] = u".,!?";
// Characters that never begin a line.
constexpr char16_t kNotAtLineStart[] = {0x002E, 0x002C, 0x0029, 0x005D, 0x007D, 0x003E, 0x003A,
                                        0x003B, 0x2019, 0x201D, 0x3015, 0x3009, 0x300B, 0x300D,
                                        0x300F, 0x3011, 0xFF09, 0xFF3D, 0xFF5D};
// Characters that never end a line.
constexpr char16_t kNotAtLineEnd[] = {0x0060, 0x0028, 0x005B, 0x007B, 0x003C, 0x2018, 0x201C, 0x3014, 0x3008,
                                      0x300A, 0x300C, 0x300E, 0x3010, 0xFF08, 0xFF1C, 0xFF3B, 0xFF5B};

// count must not exceed M. As M is smaller than N, the terminator then still fits.
template <size_t N, size_t M>
void Fill(char16_t (&list)[N], const char16_t (&units)[M], size_t count) {
    static_assert(M < N, "a rule list keeps room for its terminator");
    std::copy(units, units + count, list);
    list[count] = 0;
}

template <size_t N>
bool InList(const char16_t (&list)[N], char16_t c) {
    for (size_t i = 0; i < N && list[i] != 0; ++i)
        if (list[i] == c) return true;
    return false;
}

}  // namespace

LineBreakRules::LineBreakRules() {
    // The string literal has a fifth unit, its own terminator, so the count is given as 4. The
    // other two arrays have none and pass their full size.
    Fill(hangingChars, kHangingChars, 4);
    Fill(notAtLineStart, kNotAtLineStart, std::size(kNotAtLineStart));
    Fill(notAtLineEnd, kNotAtLineEnd, std::size(kNotAtLineEnd));
    // The character tests below do not look at these two switches, so a caller has to check them
    // itself.
    hangingPunctuation = 1;
    applyLineBreakLists = 1;
}

bool LineBreakRules::isHangingChar(char16_t c) const {
    return c != 0 && InList(hangingChars, c);
}

bool LineBreakRules::isNotAtLineStart(char16_t c) const {
    return c != 0 && InList(notAtLineStart, c);
}

bool LineBreakRules::isNotAtLineEnd(char16_t c) const {
    return c != 0 && InList(notAtLineEnd, c);
}

WpDefaults::WpDefaults()
    : defaultPageSize(std::make_unique<PageSize>()),
      defaultPageNumberRanges(std::make_unique<PageNumberRanges>()),
      pageSetup1(std::make_unique<PageSetup>()),
      pageSetup2(std::make_unique<PageSetup>()),
      defaultListTable(std::make_unique<ListTable>()) {}

// Defined here because the header only forward-declares several of the owned types, and unique_ptr
// needs the complete type to delete its object.
WpDefaults::~WpDefaults() = default;

// Both axes take the same screen resolution, narrowed to 16 bits before being stored in 32.
WpDeviceMetrics::WpDeviceMetrics()
    : dpiX(static_cast<int16_t>(GetScreenDpi())), dpiY(static_cast<int16_t>(GetScreenDpi())) {
    std::fill(std::begin(segmentRects), std::end(segmentRects), kEmptyRect);
}

}  // namespace kx
