/*
 * Turns tables of the table stream into vectors of plain records. Field begins, text-box stories
 * and shape anchors share ReadPlcRecords, which locates the PLC and hands each CP and its data to
 * a small parser that decides what to append. Header stories are a bare CP array without data, so
 * they are read separately. In both paths a zero lcb gives an empty result, while a table that
 * cannot be located gives nullopt.
 */
#include "doc/file/story_tables.h"

#include "base/byte_reader.h"
#include "doc/file/plc.h"

namespace kx {

namespace {

constexpr size_t kFldBytes = 2;
constexpr size_t kFtxbxsBytes = 22;
constexpr size_t kFspaBytes = 26;
constexpr uint8_t kFieldBegin = 19;
constexpr uint8_t kFieldCharMask = 0x1F;

// An absent table reads as empty; nothing when its place lies outside the table stream.
template <class Record, class Parse>
std::optional<Vector<Record>> ReadPlcRecords(std::span<const uint8_t> table, FcLcb pair, size_t dataSize,
                                             Parse parse) {
    Vector<Record> records;
    if (pair.lcb == 0) return records;
    const auto plc = Plc::At(table, pair, dataSize);
    if (!plc) return std::nullopt;
    for (size_t i = 0; i < plc->count(); ++i) {
        // Each record gets its own reader, so a parser that leaves bytes unread does not shift the
        // next record.
        ByteReader in(plc->data(i));
        parse(records, plc->cp(i), in);
    }
    return records;
}

}  // namespace

std::optional<Vector<FieldBegin>> ReadFieldBegins(std::span<const uint8_t> table, FcLcb pair,
                                                  uint32_t storyLength) {
    return ReadPlcRecords<FieldBegin>(table, pair, kFldBytes, [&](auto& fields, uint32_t cp, ByteReader& in) {
        // The upper three bits of the byte are not part of the character: 0x93 & 0x1F is 0x13, or
        // 19, a field begin.
        const uint8_t ch = in.u8() & kFieldCharMask;
        const uint8_t type = in.u8();
        // Other field characters are passed over, so the result can be shorter than the PLC. A
        // begin exactly at storyLength is kept.
        if (ch == kFieldBegin && cp <= storyLength) fields.push_back({.cp = cp, .type = type});
    });
}

std::optional<Vector<TextBoxStory>> ReadTextBoxStories(std::span<const uint8_t> table, FcLcb pair) {
    return ReadPlcRecords<TextBoxStory>(table, pair, kFtxbxsBytes,
                                        [](auto& stories, uint32_t cp, ByteReader& in) {
                                            TextBoxStory story{.cp = cp};
                                            story.cTxbxOrNextReuse = in.i32();
                                            story.cReusable = in.i32();
                                            story.fReusable = in.i16();
                                            // These four bytes have no place in TextBoxStory but
                                            // count towards the record: 4 + 4 + 2 + 4 + 4 + 4 =
                                            // 22. Without the skip, lid and txidUndo would be read
                                            // from the wrong offsets.
                                            in.skip(4);
                                            story.lid = in.i32();
                                            story.txidUndo = in.i32();
                                            stories.push_back(story);
                                        });
}

std::optional<Vector<ShapeAnchor>> ReadShapeAnchors(std::span<const uint8_t> table, FcLcb pair) {
    return ReadPlcRecords<ShapeAnchor>(table, pair, kFspaBytes,
                                       [](auto& anchors, uint32_t cp, ByteReader& in) {
                                           ShapeAnchor anchor{.cp = cp};
                                           anchor.spid = in.i32();
                                           anchor.xaLeft = in.i32();
                                           anchor.yaTop = in.i32();
                                           anchor.xaRight = in.i32();
                                           anchor.yaBottom = in.i32();
                                           anchor.flags = in.u16();
                                           anchor.cTxbx = in.i32();
                                           anchors.push_back(anchor);
                                       });
}

std::optional<HeaderStories> ReadHeaderStories(std::span<const uint8_t> table, FcLcb pair) {
    HeaderStories stories;
    if (pair.lcb == 0) return stories;
    const auto bytes = PairBytes(table, pair);
    if (!bytes) return std::nullopt;
    // A plain array of CPs: six separators, six stories per section, and the end of the last.
    ByteReader in(*bytes);
    // The division drops a trailing fragment of fewer than four bytes.
    const size_t cps = bytes->size() / 4;
    Vector<uint32_t> values;
    values.reserve(cps);
    for (size_t i = 0; i < cps; ++i)
        values.push_back(in.u32());
    // The seventh CP is where the separators end, so with six or fewer the length stays 0.
    if (values.size() > kHeaderStoriesPerSection) {
        stories.separatorLength = values[kHeaderStoriesPerSection] - values[0];
    }
    // A group needs seven CPs but the step is six, because the CP that ends one section's stories
    // also starts the next. With 19 CPs, the groups are 6 to 12 and 12 to 18; at 18 the test 24 <
    // 19 fails. An incomplete last group is left out.
    for (size_t first = kHeaderStoriesPerSection; first + kHeaderStoriesPerSection < values.size();
         first += kHeaderStoriesPerSection) {
        HeaderStoryGroup group;
        for (size_t i = 0; i <= kHeaderStoriesPerSection; ++i)
            group.cps[i] = values[first + i];
        stories.sections.push_back(group);
    }
    return stories;
}

}  // namespace kx
