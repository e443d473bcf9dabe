/*
 * Checks ownership in a list of page sources by counting live objects: each source raises a shared
 * counter when built and lowers it when destroyed, so destroying the head must bring the count
 * back to zero.
 */
#include "image/page_source.h"

#include <gtest/gtest.h>

#include "image/decode.h"

namespace kx {
namespace {

class CountedSource : public PageSource {
  public:
    explicit CountedSource(int& alive) : alive_(alive) { ++alive_; }
    ~CountedSource() override { --alive_; }
    SourcePicture draw(const PictureTarget&, uint32_t&, bool) override { return {}; }
    Vector<uint8_t> load() override { return {}; }
    void releaseCache() override {}

  private:
    int& alive_;
};

// A source owns the sources after it; a long list is destroyed without deep recursion.
TEST(PageSource, HeadDestroysTheList) {
    int alive = 0;
    auto head = std::make_unique<CountedSource>(alive);
    PageSource* last = head.get();
    for (int i = 0; i < 100000; ++i) {
        last->append(std::make_unique<CountedSource>(alive));
        // Only borrowed: the list owns the node, so last dangles once head is reset.
        last = last->next();
    }
    EXPECT_EQ(alive, 100001);
    EXPECT_NE(head->next(), nullptr);
    EXPECT_EQ(head->crop().left, 0.0);
    EXPECT_EQ(head->colourMode(), 0);
    head.reset();
    EXPECT_EQ(alive, 0);
}

}  // namespace
}  // namespace kx
