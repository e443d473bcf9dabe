/*
 * Checks the small record lists of the document model: wrap records found by frame id, view
 * options read by number, and cells held by pointer. Each test builds its own objects.
 */
#include <gtest/gtest.h>

#include "wordproc/model/cell_list.h"
#include "wordproc/model/table_row.h"
#include "wordproc/model/view_option_bits.h"
#include "wordproc/model/wrap_region_list.h"

namespace kx {
namespace {

TEST(WrapRegionList, KeepsOneRecordPerFrame) {
    WrapRegionList list;
    list.addOrUpdate({.frameId = 4, .rect = {0, 0, 10, 10}, .wrapMode = 1});
    list.addOrUpdate({.frameId = 9, .rect = {5, 5, 6, 6}});
    list.addOrUpdate({.frameId = 4, .rect = {1, 2, 3, 4}, .wrapMode = 2});
    ASSERT_EQ(list.count(), 2u);
    EXPECT_EQ(list.find(4), 0);
    EXPECT_EQ(list[0].rect, (Rect{1, 2, 3, 4}));
    EXPECT_EQ(list[0].wrapMode, 2);
    EXPECT_EQ(list.find(5), -1);

    const WrapRegionList shared(list);
    // The copy was made before this call, yet it shows the cleared record: copies share one
    // storage, so a change through one reaches the other.
    list.clearRecord(1);
    EXPECT_EQ(shared[1].frameId, 0u);
    EXPECT_EQ(shared[1].rect, kEmptyRect);
}

TEST(ViewOptionBits, ReadsTheDefaults) {
    ViewOptionBits options;
    const int expected[19] = {0, 0, 0, 0, 1, 1, 1, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0};
    for (int id = 0; id < 19; ++id)
        EXPECT_EQ(options.get(id), expected[id]) << id;
    EXPECT_EQ(options.get(-1), 0);
    EXPECT_EQ(options.get(40), 0);
    // Clearing zeroes the options instead of bringing the defaults back: option 11 goes from 2 to
    // 0.
    options.clear();
    EXPECT_EQ(options.get(11), 0);
}

TEST(CellList, KeepsCellsInOrderAndDeletesThemOnlyWhenAsked) {
    CellList list;
    EXPECT_EQ(list.first(), nullptr);
    list.append(nullptr);
    EXPECT_TRUE(list.empty());
    TableCell kept;
    auto* owned = new TableCell;
    list.append(&kept);
    list.append(owned);
    ASSERT_NE(list.first(), nullptr);
    EXPECT_EQ(list.first()->value, &kept);
    EXPECT_EQ(list.next(list.first())->value, owned);
    EXPECT_EQ(list.next(list.next(list.first())), nullptr);
    // With false the cells outlive the list: kept lies on the stack and owned is appended again
    // below, so deleting either here would break the test.
    list.clear(false);
    EXPECT_TRUE(list.empty());
    list.append(owned);
    list.clear(true);  // the sanitizer sees a leak if the cell survives
    EXPECT_TRUE(list.empty());
}

}  // namespace
}  // namespace kx
