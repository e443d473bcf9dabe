#include "present/ppt/slide_drawing.h"

#include "present/ppt/presentation.h"

namespace kx {

namespace {
constexpr uint16_t kHeaderFooterTextSlots = 4;
}

SlideDrawing ReadSlideDrawing(const PptPresentation& deck, const SlideEntry& entry) {
    SlideDrawing result;
    if (!entry.read || !entry.container) return result;
    const std::span<const uint8_t> stream = deck.stream();
    result.headersFooters = FindPptChild(stream, *entry.container, RecordType::HeadersFooters);
    auto drawing = FindPptChild(stream, *entry.container, RecordType::Drawing);
    if (!drawing) return result;
    result.drawing = FindPptChild(stream, *drawing, RecordType::DgContainer);
    if (!result.drawing) return result;

    ForEachPptChild(stream, *result.drawing, [&](const PptRecordHeader& child) {
        if (child.is(RecordType::SpgrContainer) && !result.topGroupShape) {
            ForEachPptChild(stream, child, [&](const PptRecordHeader& member) {
                if (!member.is(RecordType::SpContainer) && !member.is(RecordType::SpgrContainer)) return true;
                if (!result.topGroupShape)
                    result.topGroupShape = member;
                else
                    result.shapes.push_back(member);
                return true;
            });
        } else if (child.is(RecordType::SpContainer) && !entry.follows(SlideFollows::MasterBackground)) {
            auto fsp = FindPptChild(stream, child, RecordType::Fsp);
            if (fsp && fsp->position == child.bodyStart()) {
                ByteReader in = PptRecordBody(stream, *fsp);
                in.u32();
                if (in.u32() & (1u << 10)) result.background = child;
            }
        }
        return true;
    });
    return result;
}

HeadersFooters ReadHeadersFooters(std::span<const uint8_t> stream, const PptRecordHeader& container) {
    HeadersFooters result;
    ForEachPptChild(stream, container, [&](const PptRecordHeader& child) {
        ByteReader in = PptRecordBody(stream, child);
        if (child.is(RecordType::CString) && child.instance < kHeaderFooterTextSlots) {
            auto& text = result.texts[child.instance];
            text.clear();
            while (in.remaining() >= 2)
                text.push_back(in.u16());
        } else if (child.is(RecordType::HeadersFootersAtom)) {
            result.fieldWord = in.u32();
        }
        return true;
    });
    return result;
}

const SlideEntry* FindEntryById(const PptPresentation& deck, uint32_t slideId) {
    const auto masters = deck.masters();
    const uint16_t index = deck.findEntryById(uint32_t(SlideListKind::Masters), slideId);
    return index < masters.size() && masters[index].persist.slideId == slideId ? &masters[index] : nullptr;
}

const MasterStyleRecords* MasterStylesFor(const PptPresentation& deck, const SlideEntry& entry) {
    if (entry.styles) return &*entry.styles;
    // A slide names its master; a title master names the main master. One step further covers a
    // slide on a title master.
    if (const SlideEntry* master = FindEntryById(deck, entry.slide.masterId)) {
        if (master->styles) return &*master->styles;
        if (const SlideEntry* main = FindEntryById(deck, master->slide.masterId); main && main->styles)
            return &*main->styles;
    }
    for (const SlideEntry& master : deck.masters())
        if (master.styles) return &*master.styles;
    return nullptr;
}

const std::array<RgbColor, 8>* ColorSchemeFor(const PptPresentation& deck, size_t index, SlideListKind list) {
    const Vector<SlideEntry>* entries = deck.slideList(uint32_t(list));
    if (!entries || index >= entries->size()) return nullptr;
    const SlideEntry& entry = (*entries)[index];
    if (deck.entryHasMaster(index, uint32_t(list)) && entry.follows(SlideFollows::MasterScheme)) {
        const auto masters = deck.masters();
        const uint16_t master = deck.masterIndexOf(index, uint32_t(list));
        if (master < masters.size() && masters[master].persist.slideId == entry.slide.masterId &&
            masters[master].colorScheme)
            return &*masters[master].colorScheme;
    }
    return entry.colorScheme ? &*entry.colorScheme : nullptr;
}

}  // namespace kx
