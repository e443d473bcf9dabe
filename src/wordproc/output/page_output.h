// WpPageOutput: turns one laid-out page of the word-processing model into a page of the page-object
// model. It fixes the page's drawing order (background, template-page frames, page numbers, frames
// behind the text, body text, column rules, headers, footers and footnote areas with their
// separators, frames in front of the text) and dispatches each frame to the text, drawing, picture,
// rule and table emitters.
//
// One output serves a document: the character formats, line formats and hyperlinks of every page go
// into one shared PageObjectDocument (the holder's), so that they are interned once per document;
// each render hands a new page to the caller. The output also keeps the picture sources of the
// document's pictures, which live as long as the output and are registered in the shared document.
//
// The emitters include this header for the state alone; the page walk and the frame dispatch are
// defined above them, in page_walk.cpp.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "base/wstring.h"
#include "pageobj/model/page_model_builder.h"
#include "pageobj/model/page_object_document.h"
#include "pageobj/model/page_object_page.h"

namespace kx {

class DocPictureStreams;
class FieldRecord;
class FrameNode;
class OleStream;
class PageRegionObject;
class PageTextBox;
class WpDocument;
class WpOutputLayout;
class WpPage;
class WpPicturePageSource;
struct ParaProps;
struct TextAttr;

// The page number that stands for the document's last page.
inline constexpr int32_t kLastPageNumber = 0x7FFFFFFF;

// The types of the structure marks (page-object regions) that bracket what the output emits.
enum class StructureMark : uint32_t {
    Group = 1,  // before and after a group's members
    FrameBegins = 2,
    FrameEnds = 3,
    ParagraphBegins = 4,  // carries the paragraph's block
    ParagraphEnds = 5,
};

// The shared document, the page being built and a spare page. The caller takes the page after a
// render; the document stays from page to page.
struct PageHolder {
    std::unique_ptr<PageObjectDocument> document;
    PageObjectPagePtr page;
    PageObjectPagePtr spare;

    // Makes the document when missing, then a new page; false (the new document dropped) when either
    // cannot be had.
    bool ensure();
    // Destroys the document and the page.
    void release();
    void releaseSpare() { spare.reset(); }
};

// What a render hands back: the shared document and the new page, which the caller owns.
struct RenderedPage {
    PageObjectDocument* document = nullptr;
    PageObjectPagePtr page;
};

// Per-frame state of the text emission.
struct TextEmitState {
    bool paragraphMarkOpen = false;
    bool superscriptRun = false;
};

class WpPageOutput {
  public:
    WpPageOutput();
    ~WpPageOutput();
    WpPageOutput(const WpPageOutput&) = delete;
    WpPageOutput& operator=(const WpPageOutput&) = delete;

    // Drops the shared document (or clears the embedded one) and the per-document state; the
    // picture sources stay. Called when the engine re-creates its parts.
    void reset();
    void clearState();

    // Page `number` (1-based; kLastPageNumber the last) of the document as a new page. False, with
    // `out` untouched, when the document has no pages, the page does not exist or memory runs out.
    bool renderPage(WpDocument& document, int32_t number, RenderedPage& out);
    // Fills `target` with the page's objects.
    bool buildPage(WpDocument& document, PageObjectPage* target, WpPage* page);

    // Sets the code page; false when the document has no pages (the shared tables then go nowhere).
    bool prepare(const WpDocument& document);
    void setDocumentInfo(const WpDocument& document, bool unicode);
    void publishPageCount(const WpDocument& document);

    // The document the interned formats go to: the shared one once a render has prepared it.
    PageObjectDocument& currentDocument();
    std::optional<uint16_t> findOrAddCharFormat(const CharFormatRecord& format);
    std::optional<uint16_t> findOrAddLineFormat(uint16_t width, uint8_t penKind, uint8_t dashStyle,
                                                int32_t penColor, int32_t fillColor);
    std::optional<uint16_t> findOrAddHyperlink(const WString& target, uint8_t linkType);
    PageModelBuilder& builder() { return builder_; }

    // The layout the output asks (LaidOutLinesLayout when none is installed).
    void setLayout(WpOutputLayout* layout) { layout_ = layout; }
    WpOutputLayout& layout() const;

    // The streams of the open .doc file that picture sources read from; null when none is open. They
    // are asked for at every draw, so whoever sets them keeps them open as long as the document, not
    // just while it loads, and clears them before closing the file.
    void setPictureStreams(DocPictureStreams* streams) { streams_ = streams; }
    DocPictureStreams* pictureStreams() const { return streams_; }
    // The source of a .doc picture by its key, made on first use and kept in the output's chain.
    WpPicturePageSource* findOrCreatePictureSource(int32_t streamKind, uint32_t recordOffset,
                                                   int32_t sizeHint, const double crop[4],
                                                   const int32_t values[3]);
    WpPicturePageSource* pictureSources() const { return sources_.get(); }

    uint32_t documentType() const { return documentType_; }
    int32_t codePage() const { return codePage_; }
    int32_t pageNumber() const { return pageNumber_; }
    const WString& name() const { return name_; }
    void setName(const WString& name) { name_ = name; }
    TextEmitState& textState() { return textState_; }
    // The field record whose run is being emitted (its link type colours hyperlinks).
    const FieldRecord* currentField = nullptr;
    // How deep the present frame lies in groups, tables and in-line frames.
    int32_t frameDepth = 0;
    // The paper colour of the view (0x00BBGGRR), on which the frames of animated pictures are composed.
    uint32_t viewBackground = 0xFFFFFF;

  private:
    void emitTemplateFrames(WpDocument& document, PageObjectPage& target, WpPage& page);
    void emitFloatingFrames(WpDocument& document, PageObjectPage& target, WpPage& page, bool behindText);
    void emitBody(WpDocument& document, PageObjectPage& target, WpPage& page);
    void emitMarginFrames(WpDocument& document, PageObjectPage& target, WpPage& page);

    uint32_t documentType_ = 0;
    int32_t codePage_ = 0;
    int32_t pageNumber_ = 0;
    bool useHolder_ = false;
    TextEmitState textState_;
    PageModelBuilder builder_;
    PageHolder holder_;
    std::unique_ptr<WpPicturePageSource> sources_;
    WString name_;
    WpOutputLayout* layout_ = nullptr;
    DocPictureStreams* streams_ = nullptr;
};

// One frame of a page, a group with its members (nested to the model's depth limit). The emitters of
// nested frames call it back.
void EmitFrame(WpPageOutput& output, WpDocument& document, PageObjectPage* target, WpPage* page,
               FrameNode& frame);
// A structure mark over (left, top, width, height); a paragraph-begins mark carries the paragraph
// block from `props` (its short form after an in-line frame).
PageRegionObject* EmitStructureMark(WpPageOutput& output, PageObjectPage* target, const ParaProps* props,
                                    const ObjectBounds& box, StructureMark type, bool shortForm);
// The page number of the page from the document's page-number ranges, as a text box.
void EmitPageNumbers(WpPageOutput& output, WpDocument& document, PageObjectPage& target, WpPage& page);

}  // namespace kx
