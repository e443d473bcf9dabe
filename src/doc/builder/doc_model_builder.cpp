#include "doc/builder/doc_model_builder.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>

#include "base/allocator.h"
#include "base/wstring.h"
#include "doc/file/doc_reader.h"
#include "wordproc/model/font_table.h"
#include "wordproc/model/para_props.h"
#include "wordproc/model/style_table.h"
#include "wordproc/model/text_attr.h"
#include "wordproc/model/wp_document.h"

namespace kx {

namespace {

// A document that starts with one of these would draw its default text in symbols.
constexpr std::u16string_view kSymbolFaces[] = {u"Symbol", u"Wingdings", u"Webdings", u"Wingdings 2",
                                                u"Wingdings 3"};
// A generic family name that the phone's fonts answer better than the file.
constexpr std::u16string_view kSkippedFace = u"Serif";
// The model's id for every style without a name.
constexpr int16_t kUnnamedStyleId = 1;

std::u16string_view FaceOf(const FontInfo& info) {
    return {info.name.data(), info.nameLength};
}

bool IsSymbolFace(std::u16string_view face) {
    for (auto symbol : kSymbolFaces)
        if (face == symbol) return true;
    return false;
}

FontRecord RecordOf(const FontInfo& info) {
    FontRecord record;
    record.weight = info.weight;
    record.charSet = info.charset;
    record.pitchAndFamily = info.family;
    record.setFaceName(info.name.data());
    return record;
}

WString FaceName(const DocReader& reader, uint16_t ftc) {
    const auto info = ftc == kNoFont ? std::nullopt : reader.fontInfo(ftc);
    return info ? WString::FromUnits(info->name.data(), info->nameLength) : WString();
}

}  // namespace

void DocModelBuilder::loadFonts() {
    if (!document_.fontTable) document_.fontTable = std::make_unique<FontTable>();
    Vector<FontRecord> ordered;
    const size_t count = reader_.fonts().count();
    for (size_t i = 0; i < count; ++i) {
        const auto info = reader_.fontInfo(i);
        if (!info || FaceOf(*info) == kSkippedFace) continue;
        const FontRecord record = RecordOf(*info);
        if (!ordered.empty() && IsSymbolFace(ordered.front().faceName))
            ordered.insert(ordered.begin(), record);
        else
            ordered.push_back(record);
    }
    FontTable& table = *document_.fontTable;
    table.reset();
    for (const FontRecord& record : ordered)
        table.append(record);
    fontIndexes_.assign(count, 0);
    for (size_t i = 0; i < count; ++i)
        if (const auto info = reader_.fontInfo(i); info && FaceOf(*info) != kSkippedFace)
            fontIndexes_[i] = table.indexOf(info->name.data());
}

uint16_t DocModelBuilder::fontIndex(int32_t readerFontIndex) const {
    if (readerFontIndex < 0 || static_cast<size_t>(readerFontIndex) >= fontIndexes_.size()) return 0;
    return fontIndexes_[static_cast<size_t>(readerFontIndex)];
}

int16_t DocModelBuilder::styleId(uint16_t istd) const {
    return istd < styleIds_.size() ? styleIds_[istd] : 0;
}

void DocModelBuilder::loadStyles() {
    if (!document_.styleTable) document_.styleTable = std::make_unique<StyleTable>();
    StyleTable& table = *document_.styleTable;
    // The file's styles join the engine's default and built-in styles under ids of their own; a file
    // style named like one of the engine's takes that style's place and keeps its id.
    Vector<int32_t> engineIds;
    for (size_t slot = 0; slot < table.count(); ++slot)
        if (const StyleRecord* style = table.at(slot)) engineIds.push_back(style->styleId);
    const StyleSheet& sheet = reader_.styles();
    const size_t count = std::min<size_t>(sheet.stshi().cstd, sheet.size());
    // Each style's own record, and the first record of each name.
    Vector<int32_t> recordOf(count, -1);
    std::unordered_map<std::u16string_view, int16_t, std::hash<std::u16string_view>, std::equal_to<>,
                       HeapAllocator<std::pair<const std::u16string_view, int16_t>>>
        firstOfName;
    for (size_t istd = 0; istd < count; ++istd) {
        const DocStyle* style = sheet.byIstd(static_cast<uint16_t>(istd));
        if (!style || !style->chp) continue;
        StyleRecord record;
        fillStyle(record, static_cast<uint16_t>(istd));
        // An unnamed style is the default style; a name's later records give way to its first.
        if (style->name.empty() || firstOfName.contains(style->nameView())) continue;
        int32_t id = table.add(record);
        if (id == 0) {
            StyleRecord* engine = table.findByName(record.styleName);
            if (!engine || std::ranges::find(engineIds, engine->styleId) == engineIds.end()) continue;
            id = record.styleId = engine->styleId;
            engine->assign(record);
        }
        recordOf[istd] = id;
        firstOfName.try_emplace(style->nameView(), static_cast<int16_t>(id));
    }
    // The file names a style by its istd, the model by the first record of the style's name; every
    // unnamed style has one id.
    styleIds_.assign(count, 0);
    for (size_t istd = 0; istd < count; ++istd) {
        const DocStyle* style = sheet.byIstd(static_cast<uint16_t>(istd));
        if (!style) continue;
        if (style->name.empty()) {
            styleIds_[istd] = kUnnamedStyleId;
            continue;
        }
        const auto found = firstOfName.find(style->nameView());
        if (found != firstOfName.end()) styleIds_[istd] = found->second;
    }
    for (size_t istd = 0; istd < count; ++istd) {
        const DocStyle* style = sheet.byIstd(static_cast<uint16_t>(istd));
        StyleRecord* record = recordOf[istd] >= 0 ? table.findById(recordOf[istd]) : nullptr;
        if (!record) continue;
        if (style->istdBase != kNoBaseStyle) record->basedOn = styleId(style->istdBase);
        record->nextStyle = styleId(style->istdNext);
    }
}

void DocModelBuilder::fillStyle(StyleRecord& record, uint16_t istd) {
    const DocStyle& style = *reader_.styles().byIstd(istd);
    const Chp& chp = *style.chp;
    record.styleName = WString::FromUnits(style.name.data(), style.name.size());
    const uint16_t eastAsian = reader_.fontInfo(chp.rgftc[1]) ? chp.rgftc[1] : chp.rgftc[2];
    record.eastAsianFontName = FaceName(reader_, eastAsian);
    record.latinFontName =
        chp.rgftc[0] != chp.rgftc[1] ? FaceName(reader_, chp.rgftc[0]) : record.eastAsianFontName;
    const Pap defaults;
    const Pap& pap = style.pap ? *style.pap : defaults;
    if (style.pap) {
        if (paragraph_.largestFontSize == 0) paragraph_.largestFontSize = chp.hps * 10;
        paraPropsFromPap(record.paraProps, pap);
    }
    textAttrFromChp(record.charProps, pap, chp);
    record.basedOn = -1;
    record.nextStyle = -1;
}

}  // namespace kx
