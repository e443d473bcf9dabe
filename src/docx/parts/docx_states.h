// The element states of the .docx readers, shared by every handler of a part's elements.
#pragma once

#include <cstdint>

namespace kx {

// State codes of the element records: what an element's children are the content of.
enum DocxState : uint32_t {
    kDocxRootState = 0,
    kDocxFontsState = 1,
    kDocxStylesState = 3,
    kDocxNumberingState = 5,
    kDocxParagraphPropsState = 7,
    kDocxRunPropsState = 8,
    kDocxBodyState = 14,
    kDocxPrescanSectionState = 15,
    kDocxParagraphState = 16,
    kDocxTextState = 17,
    kDocxPictureState = 18,
    kDocxTextBoxState = 24,
    kDocxFootnotesState = 28,
    kDocxTableState = 30,
    kDocxRunState = 41,
    kDocxHeaderState = 42,
    kDocxFooterState = 43,
    kDocxDrawingState = 46,
    kDocxEndnotesState = 48,
    kDocxPrescanState = 55,
};

}  // namespace kx
