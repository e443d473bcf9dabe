/*
 * Checks how a field table hands out and finds slot numbers, and how records and their hyperlink
 * form copy their text. An added record gets the lowest free slot, while an appended one keeps the
 * slot it came with; both are then looked up by slot. The copy checks compare pointers as well as
 * text, because two records must not share one buffer.
 */
#include "wordproc/model/field_table.h"

#include <gtest/gtest.h>

#include <string>

namespace kx {
namespace {

// A null units pointer is replaced first, since a std::u16string may not be built from null;
// passing the length keeps units after an embedded zero.
std::u16string Text(const WString& s) {
    return {s.Units() ? s.Units() : u"", s.Length()};
}

std::unique_ptr<FieldRecord> Named(const char* name) {
    auto record = std::make_unique<FieldRecord>();
    record->name.AssignCStr(name);
    return record;
}

TEST(FieldTable, SlotsFillTheFirstGap) {
    FieldTable table;
    EXPECT_EQ(table.add(std::make_unique<FieldRecord>()), 1);
    EXPECT_EQ(table.add(std::make_unique<FieldRecord>()), 2);
    EXPECT_EQ(Text(table.findBySlot(1)->name), u"FIELD");
    EXPECT_EQ(Text(table.findBySlot(2)->name), u"FIELD");
    EXPECT_EQ(table.add(Named("three")), 3);

    ASSERT_TRUE(table.remove(2));
    EXPECT_EQ(table.findBySlot(2), nullptr);
    // Slot 2 was freed while 3 stayed in use, so the search must answer the gap and not one past
    // the highest slot.
    EXPECT_EQ(table.add(Named("again")), 2);
    EXPECT_EQ(Text(table.at(2)->name), u"again");
    EXPECT_EQ(Text(table.at(3)->name), u"three");
    EXPECT_EQ(table.add(Named("four")), 4);
    EXPECT_EQ(table.maxSlot(), 4);

    table.clear();
    // One entry outlives the clear and is counted, but it does not hold slot 1, which the next add
    // receives.
    EXPECT_EQ(table.count(), 1u);
    EXPECT_EQ(table.add(Named("fresh")), 1);
}

TEST(FieldTable, FindsBySlotAfterAppendsOutOfOrder) {
    FieldTable table;
    auto late = Named("late");
    late->slot = 9;
    table.append(std::move(late));
    auto early = Named("early");
    early->slot = 4;
    table.append(std::move(early));
    EXPECT_EQ(Text(table.findBySlot(4)->name), u"early");
    EXPECT_EQ(Text(table.findBySlot(9)->name), u"late");
    // Slot 5 lies between the two held slots, so a search that settled for the next higher one
    // would answer the record at 9.
    EXPECT_EQ(table.findBySlot(5), nullptr);
}

TEST(FieldRecord, AssignCopiesTheTextWithItsTerminator) {
    FieldRecord fresh;
    EXPECT_EQ(fresh.kind, 28);
    EXPECT_EQ(fresh.slot, 0);

    FieldRecord source;
    source.setData(u"abc", 3);
    FieldRecord target;
    target.assign(source);
    ASSERT_NE(target.data(), nullptr);
    EXPECT_NE(target.data(), source.data());
    EXPECT_EQ(std::u16string(target.data(), 4), std::u16string(u"abc\0", 4));

    FieldRecord empty;
    // Assigning from a record without text must also drop the text taken over by the earlier
    // assignment.
    target.assign(empty);
    EXPECT_EQ(target.data(), nullptr);
    EXPECT_EQ(target.dataLength(), 0);
}

TEST(HyperlinkField, CachesItsLocationAndClonesWhole) {
    HyperlinkField link(HyperlinkField::WebAddress, 7, "http://example.test/", "addr", "_blank");
    EXPECT_EQ(link.kind, 43);
    EXPECT_EQ(std::u16string(link.data(), size_t(link.dataLength())), u"http://example.test/");

    std::unique_ptr<FieldRecord> copy = FieldTable::cloneRecord(link);
    // This has to hold before the static_cast below, which would be undefined on a plain
    // FieldRecord.
    ASSERT_TRUE(copy->isHyperlink());
    const auto& cloned = static_cast<const HyperlinkField&>(*copy);
    EXPECT_EQ(cloned.linkKind, HyperlinkField::WebAddress);
    EXPECT_EQ(cloned.linkFrameId, 7);
    EXPECT_EQ(Text(cloned.address), u"addr");
    EXPECT_EQ(Text(cloned.targetWindow), u"_blank");
    EXPECT_EQ(std::u16string(cloned.data(), size_t(cloned.dataLength())), u"http://example.test/");

    // A wide location keeps its units in the cached text rather than ending at the first of them.
    WString location = WString::FromUnits(u"\uBD81\uB9C8\uD06C", 3);
    auto wide = HyperlinkField::HyperlinkFieldW(HyperlinkField::InDocument, 0, location, {}, {});
    EXPECT_EQ(std::u16string(wide->data(), size_t(wide->dataLength())), u"\uBD81\uB9C8\uD06C");
    EXPECT_FALSE(FieldTable::createRecord(58)->isHyperlink());
    EXPECT_EQ(FieldTable::createRecord(58)->kind, 58);
}

}  // namespace
}  // namespace kx
