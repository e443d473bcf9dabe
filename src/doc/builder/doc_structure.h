// DocStructure: the document's structure steps. It opens the pages of each section with their body
// columns, headers and footers, hangs each section's record on its first paragraph, builds footnotes
// at their references and endnotes at the end, reads tables into table frames, and makes the frames
// of pictures, drawn objects, text boxes, positioned paragraphs and drop caps.
//
// It lends the document the file's picture streams while it lives, so that pictures still draw after
// the text has been read or a load was cancelled; the loader keeps the builder, and with it this
// object, until the document closes.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "base/allocator.h"
#include "doc/builder/doc_build_steps.h"
#include "doc/builder/section_pages.h"
#include "doc/builder/shape_frames.h"
#include "doc/builder/table_frame.h"
#include "wordproc/model/doc_picture_streams.h"

namespace kx {

class DocReader;
class WpDocument;

class DocStructure final : public DocStructureSteps, private DocTextBoxReader, private DocPictureStreams {
  public:
    explicit DocStructure(DocModelBuilder& builder);
    ~DocStructure() override;

    WpPage* newPage(DocPageList list) override;
    void attachSectionBreak(ParagraphNode& node) override;
    void closeSection(ParagraphNode* last) override;

    bool noteMark(CharCell& cell, bool special) override;
    int32_t buildEndnotes() override;

    int32_t readTable(Pap& pap, ParagraphList& list) override;
    int32_t readDropCap(Pap& pap, ParagraphList& list) override;
    int32_t readFramedParagraphs(Pap& pap, ParagraphList& list) override;

    FrameNode* makeInlinePicture(const Chp& chp) override;
    FrameNode* drawnObject(const Chp& chp, bool& failed) override;
    void fixInlineNeighbour(ParagraphNode& node, FrameNode& frame) override;
    FrameNode* positionedTextFrame(const Pap& pap, std::unique_ptr<ParagraphList> content, int32_t width,
                                   int32_t height) override;

  private:
    // Pages (structure_pages.cpp).
    void makeBodyFrames(WpPage& page);
    void keepBodyClearOfMargins(WpPage& page);
    void makeHeadersFooters(WpPage& page);
    FrameNode* makeHeaderFooterFrame(WpPage& page, const HeaderStoryRef& story, const Sep& sep);
    void pageBackground(WpPage& page);
    void restartPageNumbers(const Sep& sep);
    void markLogicalParagraphs(ParagraphNode& closing);

    // Notes (structure_notes.cpp).
    bool footnoteReference(CharCell& cell);
    bool endnoteReference(CharCell& cell);
    bool noteNumberMark(CharCell& cell);
    void buildFootnote(uint32_t storyOffset, uint32_t length);
    FrameNode& footnoteArea();

    // Tables (structure_tables.cpp).
    struct NestedTable;
    struct TableRead;
    struct RowRead;
    // What a step of the row reading asks of the loop.
    enum class TableStep : uint8_t { Next, End, Failed };
    // The rows of a table at one depth, paragraph by paragraph: a row end closes the row, a
    // paragraph deeper down is a nested table, any other paragraph goes into the current cell.
    int32_t readRows(TableRead& read, DocTableRecord& record, int depth);
    // Keeps the cells of a row that the text ends before its row end.
    void keepUnfinishedRow(RowRead& rows);
    TableStep readRowEnd(TableRead& read, RowRead& rows, uint32_t fcLimit);
    TableStep readNestedTable(TableRead& read, RowRead& rows);
    TableStep readCellParagraph(TableRead& read, RowRead& rows, uint32_t fcLimit);
    FrameNode& openCell(RowRead& rows);
    // The nested tables of the row's cells, placed once the row's end gives the cells' boundaries.
    void placeNestedTables(RowRead& rows);
    FrameNode* buildTable(DocTableRecord& record, ParagraphList& list, bool nested, int32_t left);
    void anchorTable(FrameNode& frame, ParagraphList& list, const DocTableRecord& record, bool nested);
    // A table that no frame can be made of leaves its cells' paragraphs in the text, before `before`
    // (null: at the end).
    void keepCellText(DocTableRecord& record, ParagraphList& list, ParagraphNode* before);
    // The room an outer table takes in the flow, or in the frame being sized around it.
    void countTableRoom(const FrameNode& frame);

    // Drawings and positioned frames (structure_drawings.cpp).
    DocDrawingContext drawingContext() const;
    bool readTextBox(FrameNode& frame, uint32_t spid) override;
    std::unique_ptr<ParagraphList> readFramedStory(DocStoryMode mode, Pap& pap, int32_t& consumed);
    FrameNode* makeParagraphFrame(const Pap& pap, std::unique_ptr<ParagraphList> list, int32_t width,
                                  int32_t height, bool autoHeight);
    void anchorPositionedFrame(FrameNode& frame, ParagraphList& list);
    FrameNode* keepFloating(std::unique_ptr<FrameNode> frame);

    OleStream* pictureStream(DocPictureStream kind) override;

    DocReader& reader() const;
    WpDocument& document() const;
    const Sep& sep() const;

    int32_t sectionsStarted_ = 0;
    bool backgroundMade_ = false;
    // Set while a page is appended in place of one whose header and footer leave the body no room.
    bool pageAddedForRoom_ = false;
};

}  // namespace kx
