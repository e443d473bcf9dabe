/*
 * Checks that a lookup by hash gives the earliest-added position that the caller's test accepts.
 */
#include <gtest/gtest.h>

#include "wordproc/model/frame_list.h"
#include "wordproc/model/frame_node.h"
#include "wordproc/model/paragraph_node.h"
#include "wordproc/model/picture_store.h"
#include "wordproc/model/shape_props.h"
#include "wordproc/model/table_content.h"
#include "wordproc/model/table_row.h"
#include "wordproc/model/wp_defaults.h"
#include "wordproc/model/wp_document.h"

namespace kx {
namespace {

TEST(InternIndex, FindsTheFirstPositionAddedUnderAHash) {
    InternIndex index;
    for (uint32_t i = 0; i < 1000; ++i)
        index.add(i % 7, i);
    // Hash 3 holds 3, 10, 17 and so on, so its first even position is 10; nothing was added under
    // 99.
    EXPECT_EQ(index.find(3, [](uint32_t p) { return p % 2 == 0; }), 10u);
    EXPECT_EQ(index.find(3, [](uint32_t) { return true; }), 3u);
    EXPECT_EQ(index.find(99, [](uint32_t) { return true; }), InternIndex::kNone);
}

}  // namespace
}  // namespace kx
