// DocReader: the file side of an open .doc. It opens the compound file's streams, reads the FIB on
// its own, refuses what it may not read, reads every table of the table stream once, and then
// answers the builder's questions: the properties in force at a position of the text (through the
// bin tables, the FKP pages, the styles and the piece modifiers), the section in force, the list
// level properties, the fonts.
//
// The FKP pages and SEPXs stay in "WordDocument" and are read on demand; the reader keeps the last
// CHPX and PAPX page, so that the runs and paragraphs of one page cost one read.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "base/allocator.h"
#include "doc/file/bin_table.h"
#include "doc/file/doc_error.h"
#include "doc/file/dop.h"
#include "doc/file/fib.h"
#include "doc/file/fonts.h"
#include "doc/file/lists.h"
#include "doc/file/piece_table.h"
#include "doc/file/property_records.h"
#include "doc/file/sections.h"
#include "doc/file/sprm.h"
#include "doc/file/story_tables.h"
#include "doc/file/style_sheet.h"
#include "doc/officeart/drawing_group.h"

namespace kx {

class OleFile;
class OleStream;

// What the open learned of the document beside its content; the manager copies it into its flags.
struct DocOpenFlags {
    bool isProtected = false;  // encrypted or write-reserved: refused
    bool readOnlyRecommended = false;
    bool readOnly = false;  // recommended by the FIB or enforced by the Dop's protection
};

// The note reference and text PLCs, kept as their raw u32 values for the builder.
struct NotePlcs {
    Vector<uint32_t> footnoteRefs, footnoteTexts, endnoteRefs, endnoteTexts;
};

// The field begins of each story that has fields.
struct FieldTables {
    Vector<FieldBegin> main, headers, footnotes, endnotes, textBoxes, headerTextBoxes;
};

class DocReader : public HeapObject, private ParagraphGrpprlWalker {
  public:
    // The compound file stays open, and owned by the caller, while the reader lives.
    explicit DocReader(OleFile& file);
    ~DocReader();
    DocReader(const DocReader&) = delete;
    DocReader& operator=(const DocReader&) = delete;

    // Opens the document: DocError::None, or why it is refused. The flags are set either way.
    DocError open();
    const DocOpenFlags& flags() const { return flags_; }

    const Fib& fib() const { return fib_; }
    const StoryStarts& stories() const { return stories_; }
    const Dop& dop() const { return dop_; }
    const PieceTable& pieces() const { return pieces_; }
    const Vector<Section>& sections() const { return sections_; }
    const FfnTable& fonts() const { return fonts_; }
    const ListTables& lists() const { return lists_; }
    const StyleSheet& styles() const { return styles_; }
    const NotePlcs& notes() const { return notes_; }
    const FieldTables& fields() const { return fields_; }
    const Vector<TextBoxStory>& textBoxes() const { return textBoxes_; }
    const Vector<TextBoxStory>& headerTextBoxes() const { return headerTextBoxes_; }
    const HeaderStories& headerStories() const { return headerStories_; }
    const Vector<ShapeAnchor>& mainShapeAnchors() const { return mainAnchors_; }
    const Vector<ShapeAnchor>& headerShapeAnchors() const { return headerAnchors_; }
    const OfficeArtDrawingGroup& drawings() const { return drawings_; }
    // "WordDocument", and "Data" when the file has it: the streams that hold the text and pictures.
    OleStream* mainStream() const { return main_; }
    OleStream* dataStream() const { return data_; }

    // The piece whose modifier applies to the runs and paragraphs asked for next.
    void setCurrentPiece(size_t index) { currentPiece_ = index; }

    // The FC where the run holding `fc` ends, its CHPX page made current; nothing when no page of
    // the bin table holds it.
    std::optional<uint32_t> loadChpxPage(uint32_t fc);
    // The current run's character properties: the paragraph style's, the CHPX's, the piece's.
    Chp runChp() const;
    // The FC where the paragraph holding `fc` ends, its PAPX page made current. An FC past the bin
    // table is looked up by the start of the piece after `pieceIndex`.
    std::optional<uint32_t> loadPapxPage(uint32_t fc, size_t pieceIndex);
    // The current paragraph's properties: the style's, the PAPX's, the piece's. The paragraph's
    // istd becomes the one its runs start from.
    Pap paragraphPap();
    // The properties of the paragraph whose text goes on at `fc`, `remaining` characters before the
    // end of piece `pieceIndex`: those of its mark, which an edit may have left in a later piece. The
    // PAPX page of `fc` and the piece are made current again afterwards.
    Pap paragraphPapAtMark(uint32_t fc, size_t pieceIndex, int64_t remaining);

    // The section properties in force.
    const Sep& currentSep() const { return currentSep_; }
    // At the CP before a later section's start, makes that section current and records the page
    // count as its first page; false when nothing changed.
    bool enterSectionAt(uint32_t cp, int32_t pageCount);
    int32_t sectionStartPage(size_t section) const { return sectionStartPages_[section]; }
    // The 0-based index of the section in force.
    size_t currentSectionIndex() const { return currentSection_; }

    // The level properties of the paragraph's list; false when the paragraph's ilfo names none.
    bool applyListLevelPapx(Pap& pap) const;

    const DocStyle* styleByName(std::u16string_view name) const { return styles_.byName(name); }
    std::optional<FontInfo> fontInfo(size_t index) const { return fonts_.fontInfo(index); }

  private:
    DocError openStreams();
    DocError openTableStream();
    DocError readTableStream();
    // The drawing data at fcDggInfo; false when it is there and a record overruns what holds it.
    bool readDggInfo(std::span<const uint8_t> table);
    std::optional<Vector<uint8_t>> readMain(uint32_t offset, size_t length) const;
    std::optional<Vector<uint8_t>> readSepx(uint32_t fc) const;

    // The walks of Prc grpprls, PAPXs and PrcData against a paragraph.
    void applyPapx(Pap& pap, std::span<const uint8_t> grpprl, int depth) const;
    void applyPrmSprm(Pap& pap, const Sprm& sprm, int depth) const;
    void applyPrcToPap(Pap& pap, std::span<const uint8_t> grpprl, int depth) const;
    void applyPrcData(Pap& pap, uint32_t offset, int depth) const;
    void applyStylePapx(Pap& pap, std::span<const uint8_t> grpprl) const override;
    void applyPieceChpPrm(Chp& chp) const;
    void applyPiecePapPrm(Pap& pap) const;

    // Links the compound file whose streams the reader opens.
    void setCompoundFile(OleFile& file) { file_ = &file; }

    OleFile* file_ = nullptr;
    OleStream* main_ = nullptr;
    OleStream* table_ = nullptr;
    OleStream* data_ = nullptr;
    Vector<uint8_t> tableBytes_;
    DocOpenFlags flags_;
    Fib fib_;
    StoryStarts stories_;
    Dop dop_;
    NotePlcs notes_;
    Vector<Section> sections_;
    Vector<int32_t> sectionStartPages_;
    size_t currentSection_ = 0;
    Sep currentSep_;
    BinTable chpxBins_;
    BinTable papxBins_;
    FfnTable fonts_;
    ListTables lists_;
    StyleSheet styles_;
    PieceTable pieces_;
    OfficeArtDrawingGroup drawings_;
    FieldTables fields_;
    Vector<TextBoxStory> textBoxes_;
    Vector<TextBoxStory> headerTextBoxes_;
    HeaderStories headerStories_;
    Vector<ShapeAnchor> mainAnchors_;
    Vector<ShapeAnchor> headerAnchors_;

    size_t currentPiece_ = 0;
    uint16_t paragraphIstd_ = 0;
};

}  // namespace kx
