/*
 * Turns a document, or one frame of it, into indented plain text, one line for each page, frame,
 * row, cell and paragraph. Dumper walks the tree depth first: a frame leads to its members, table
 * cells and paragraphs, and a paragraph leads back to the frames anchored in its text. Each step
 * appends to one string through line(), so the output order is the order of the walk. The document
 * is only read.
 */
#include "tree_dump.h"

#include <cstdio>

#include "wordproc/model/frame_list.h"
#include "wordproc/model/frame_node.h"
#include "wordproc/model/para_props.h"
#include "wordproc/model/paragraph_node.h"
#include "wordproc/model/shape_base.h"
#include "wordproc/model/table_content.h"
#include "wordproc/model/table_row.h"
#include "wordproc/model/text_attr.h"
#include "wordproc/model/wp_document.h"
#include "wordproc/model/wp_page.h"

namespace kx::test {

namespace {

// Kinds without a case of their own share the name "frame".
const char* KindName(FrameKind kind) {
    switch (kind) {
        case FrameKind::Group:
            return "group";
        case FrameKind::Body:
            return "body";
        case FrameKind::TextBox:
            return "textbox";
        case FrameKind::Line:
            return "line";
        case FrameKind::Shape:
            return "shape";
        case FrameKind::Table:
            return "table";
        case FrameKind::Cell:
            return "cell";
        case FrameKind::FootnoteArea:
            return "footnotes";
        case FrameKind::Header:
            return "header";
        case FrameKind::Footer:
            return "footer";
        default:
            return "frame";
    }
}

// Keeps a reference to the document, which must outlive the dumper; it is needed to look up
// paragraph properties and anchored frames.
class Dumper {
  public:
    explicit Dumper(const WpDocument& document) : document_(document) {}

    void page(const WpPage& page, int32_t n) {
        // Only the column count of the first band is printed, even when the page has several.
        line(0, "page %d %dx%d bands %d columns %d", n, page.pageSize.width, page.pageSize.height,
             page.pageSetup.bandCount(), page.pageSetup.columnCounts[0]);
        list(page.bodyFrames, 1);
        list(page.marginFrames, 1);
    }

    void list(const FrameList& frames, int depth) {
        for (const FrameNode* f = frames.first(); f; f = frames.next(f))
            frame(*f, depth);
    }

    void frame(const FrameNode& f, int depth) {
        std::string extra;
        // A shape prints its rotation even when it is 0; another frame mentions a turn only when
        // there is one.
        if (const ShapeBase* shape = f.shape()) {
            extra += " rot " + std::to_string(shape->rotation);
            if (shape->flipH) extra += " flipH";
            if (shape->flipV) extra += " flipV";
        } else if (f.transform().rotation != 0) {
            extra += " turned " + std::to_string(f.transform().rotation);
        }
        if (f.anchorParagraph) extra += " at " + std::to_string(f.anchorCell);
        line(depth, "%s #%d (%d,%d,%d,%d)%s", KindName(f.kind), f.id(), f.rect.left, f.rect.top, f.rect.right,
             f.rect.bottom, extra.c_str());
        if (const FrameList* members = f.members()) list(*members, depth + 1);
        if (const TableContent* table = f.table()) {
            for (const TableRow* row = table->firstRow; row; row = row->next) {
                line(depth + 1, "row");
                for (const TableCell* cell = row->firstCell; cell; cell = cell->next) {
                    // A cell without a frame still gets its line, with link 0, so the cell's place
                    // in the row stays visible. Its frame follows at the same depth, not one
                    // deeper.
                    line(depth + 2, "merge %d link %d", int(cell->mergeState),
                         cell->frame() ? cell->frame()->linkId : 0);
                    if (cell->frame()) frame(*cell->frame(), depth + 2);
                }
            }
        }
        if (const ParagraphList* paragraphs = f.paragraphs())
            for (const ParagraphNode* p = paragraphs->first(); p; p = paragraphs->next(p))
                paragraph(*p, depth + 1);
    }

    void paragraph(const ParagraphNode& p, int depth) {
        const ParaProps& props = document_.paraPropsPool.at(p.paraIndex);
        std::string text;
        uint16_t attr = 0;
        for (int32_t i = 0; i < p.charCount(); ++i) {
            const CharCell& cell = *p.charAt(i);
            // A tag is written only when the attribute changes, starting from 0: cells a, b with 0
            // and c, d with 5 give ab<a5>cd. Anchors and the paragraph mark do not switch it, so
            // they cause no tags of their own.
            if (cell.attr != attr && cell.isPlainText() && !cell.isParagraphMark()) {
                attr = cell.attr;
                text += "<a" + std::to_string(attr) + ">";
            }
            text += mark(cell);
        }
        line(depth, "p%d list %d.%d indent %d before %d \"%s\"", p.paraIndex, p.listRef, p.listLevel(),
             props.leftIndent, props.spaceBefore, text.c_str());
        // A second pass, because the paragraph's own line must be complete before the lines of its
        // anchored frames go below it. An id that leads to no frame is skipped; its mark in the
        // text remains.
        for (int32_t i = 0; i < p.charCount(); ++i) {
            const CharCell& cell = *p.charAt(i);
            if (const FrameNode* f = cell.isAnchor() ? cell.frameById(&document_) : nullptr)
                frame(*f, depth + 1);
        }
    }

    std::string text() const { return out_; }

  private:
    std::string mark(const CharCell& cell) const {
        const uint8_t flags = cell.attrFlags();
        switch (cell.attrKind()) {
            case CellKind::Anchor:
                return "[#" + std::to_string(cell.unit) + "]";
            case CellKind::Note:
                // The flags are compared as a whole, so a note cell with any further flag set
                // prints in the second form.
                return flags == CellFlag::kFootnoteNumber ? "[" + std::to_string(cell.unit) + "^]"
                                                          : "[^" + std::to_string(cell.unit) + "]";
            case CellKind::Field:
                // Such a field cell is shown as its character, so it leaves the switch and goes on
                // to the text handling below.
                if (flags & CellFlag::kCountsAsText) break;
                return flags & CellFlag::kFieldStart ? "{" : "}";
            default:
                break;
        }
        if (cell.isParagraphMark()) return "|";
        // Units from 0x80 up become a question mark, which keeps the dump plain ASCII.
        return cell.unit < 0x80 ? std::string(1, static_cast<char>(cell.unit)) : "?";
    }

    // The arguments go straight to snprintf, so pass numbers and C strings, never a std::string.
    // Text beyond 511 characters is cut; indent and newline are added outside the buffer, so a cut
    // line still ends properly.
    template <class... Args>
    void line(int depth, const char* format, Args... args) {
        char buffer[512];
        std::snprintf(buffer, sizeof buffer, format, args...);
        out_ += std::string(static_cast<size_t>(depth) * 2, ' ') + buffer + "\n";
    }

    const WpDocument& document_;
    std::string out_;
};

}  // namespace

std::string DumpDocument(const WpDocument& document) {
    Dumper dumper(document);
    // Pages are counted from 1, both for at1 and in the output.
    for (int32_t n = 1; n <= document.pages->count(); ++n)
        dumper.page(*document.pages->at1(n), n);
    return dumper.text();
}

// The frame is printed at depth 0; the document is still required, because paragraphs and anchors
// inside the frame are resolved through it.
std::string DumpFrame(const WpDocument& document, const FrameNode& frame) {
    Dumper dumper(document);
    dumper.frame(frame, 0);
    return dumper.text();
}

}  // namespace kx::test
