#include "wordproc/import/section_paragraphs.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "wordproc/model/char_cell.h"
#include "wordproc/model/paragraph_node.h"
#include "wordproc/model/section_break.h"
#include "wordproc/model/wp_document.h"

namespace kx {
namespace {

// The nodes of one list written as text: '|' parts nodes, '\n' is a paragraph mark, '!' marks the
// node as ending a section and '^' as beginning one.
class SectionList {
  public:
    explicit SectionList(std::string_view text) {
        ParagraphNode* node = nullptr;
        for (const char c : text) {
            if (!node) {
                node = new ParagraphNode;
                list.append(node);
            }
            if (c == '|') {
                node = nullptr;
            } else if (c == '!') {
                node->markSectionEnd();
            } else if (c == '^') {
                node->attachSectionStart(std::make_unique<SectionStartRecord>());
            } else {
                const char16_t unit = c == '\n' ? kParagraphMarkUnit : char16_t(c);
                node->cells().append(CharCell::make(unit, 0, CellKind::Text, 0));
            }
        }
    }

    // Each node's marks: 's' starts a paragraph, 'e' ends one, '!' ends a section, '-' none.
    std::string marks() const {
        std::string out;
        for (const ParagraphNode* node = list.first(); node; node = list.next(node)) {
            if (!out.empty()) out += ' ';
            const size_t size = out.size();
            if (node->startsParagraph()) out += 's';
            if (node->endsParagraph()) out += 'e';
            if (node->endsSection()) out += '!';
            if (out.size() == size) out += '-';
        }
        return out;
    }

    WpDocument document;
    ParagraphList list;
};

TEST(SectionParagraphs, BoundsAndTheSectionEndOfTheClosingSection) {
    const struct {
        const char* nodes;  // the last node closes the section
        const char* marks;
    } cases[] = {
        // Bounds: a paragraph of two pieces, then one of one.
        {"A|B\n|C\n|D", "s e se -"},
        // A section end inside a paragraph reaches that paragraph's end, and no further.
        {"A\n|B!|B|B\n|C\n|D", "se s! ! e! se -"},
        // Only the last marked node of the section passes its mark on.
        {"A!|A\n|B!|B\n|D", "s! e s! e! -"},
        // The walk begins at the node that begins the section: a mark before it stays there.
        {"Z!|^A|A\n|D", "! s e -"},
        // A mark with no paragraph end before the closing node reaches the closing node.
        {"^A!|A|D", "s! ! !"},
        // The walk ends at a node without cells.
        {"A\n||B\n|D", "se - - -"},
    };
    for (const auto& [nodes, marks] : cases) {
        SectionList section(nodes);
        MarkSectionParagraphs(*section.list.last());
        EXPECT_EQ(section.marks(), marks) << nodes;
    }
}

TEST(SectionParagraphs, ASectionEndIsNoTableBit) {
    ParagraphNode node;
    node.markSectionEnd();
    EXPECT_EQ(node.getFlag(ParaFlagNumber::TableBits), 0);
    EXPECT_FALSE(node.hasPositionedTable());
    node.setFlag(ParaFlagNumber::TableBits, 0x07);
    node.setFlag(ParaFlagNumber::TableBits, 0);
    EXPECT_TRUE(node.endsSection()) << "line layout rewrites the table bits, not the section end";
    const ParagraphNode copy(node);
    EXPECT_TRUE(copy.endsSection()) << "a piece copied from the node keeps it";
}

}  // namespace
}  // namespace kx
