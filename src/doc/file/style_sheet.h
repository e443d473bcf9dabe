// The style sheet (STSH): the STSHI and one STD per istd, each with its UPXs, resolved once into
// the character, paragraph and table properties that a style gives, through its chain of base styles.
//
// A chain of base styles is followed with a visited set, so a file whose styles are based on each
// other in a ring (A on B on A) resolves each of them once and stops where the ring closes.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <unordered_map>

#include "base/allocator.h"
#include "doc/file/fib.h"
#include "doc/file/property_records.h"

namespace kx {

inline constexpr uint16_t kNoBaseStyle = 0x0FFF;
// The sti of the built-in footnote reference style.
inline constexpr uint16_t kStiFootnoteReference = 38;

struct Stshi {
    uint16_t cstd = 0;
    uint16_t cbSTDBaseInFile = 0;
    uint16_t flags = 0;
    uint16_t stiMaxWhenSaved = 0;
    uint16_t istdMaxFixedWhenSaved = 0;
    uint16_t nVerBuiltInNamesWhenSaved = 0;
    std::array<uint16_t, 3> rgftcStandardChpStsh{kNoFont, kNoFont, kNoFont};
};

enum class StyleKind : uint8_t { Paragraph = 1, Character = 2, Table = 3, Numbering = 4 };

struct DocStyle : HeapObject {
    uint16_t istd = 0;
    uint16_t sti = 0;
    StyleKind kind = StyleKind::Paragraph;
    uint16_t istdBase = kNoBaseStyle;
    uint16_t istdNext = 0;
    uint8_t cupx = 0;
    uint32_t rsid = 0;
    Vector<char16_t> name;
    // The UPXs' grpprls (the PAPX's without its leading istd).
    std::span<const uint8_t> chpx;
    std::span<const uint8_t> papx;
    std::span<const uint8_t> tapx;
    // Resolved: the properties the style gives with those of its base styles.
    std::optional<Chp> chp;
    std::unique_ptr<Pap> pap;

    std::u16string_view nameView() const { return {name.data(), name.size()}; }
};

// What resolving a paragraph style's PAPX needs of the reader: the list level properties that
// sprmPIlvl and sprmPIlfo bring in.
class ParagraphGrpprlWalker {
  public:
    virtual void applyStylePapx(Pap& pap, std::span<const uint8_t> grpprl) const = 0;

  protected:
    ~ParagraphGrpprlWalker() = default;
};

class StyleSheet {
  public:
    // Reads and resolves the style sheet. An absent one reads as empty; nothing when it is damaged.
    static std::optional<StyleSheet> Read(std::span<const uint8_t> table, FcLcb pair,
                                          const ParagraphGrpprlWalker& papx);

    const Stshi& stshi() const { return stshi_; }
    // The style of an istd, or null where the file has none (a STD of length 0). A style may be unnamed.
    const DocStyle* byIstd(uint16_t istd) const {
        return istd < byIstd_.size() ? byIstd_[istd].get() : nullptr;
    }
    const DocStyle* byName(std::u16string_view name) const;
    // The built-in footnote reference style, found by its sti whatever the language of its name.
    const DocStyle* footnoteReference() const;
    size_t size() const { return byIstd_.size(); }

    // Applies a character style's own sprms and those of its base chain, base first: only what the
    // styles say, so that a character style does not reset what the paragraph style gave.
    void applyCharStyle(Chp& chp, uint16_t istd) const;

  private:
    bool resolve(uint16_t istd, const ParagraphGrpprlWalker& papx);
    Vector<const DocStyle*> chainOf(uint16_t istd) const;

    Stshi stshi_;
    Vector<std::unique_ptr<DocStyle>> byIstd_;
    std::unordered_map<std::u16string_view, const DocStyle*, std::hash<std::u16string_view>, std::equal_to<>,
                       HeapAllocator<std::pair<const std::u16string_view, const DocStyle*>>>
        byName_;
};

}  // namespace kx
