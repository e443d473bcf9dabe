/*
 * Checks the engine's request queue through its free functions, plus the request builder and the
 * bounded string copy. The queue tests share a fixture that creates the engine heap before each
 * test, then empties the queue and destroys the heap after it. Requests go in through one helper
 * that stamps a tag into the payload, and the tests take them out again to compare order and
 * content. The last two tests need neither queue nor fixture.
 */
#include "frame/document/request_queue.h"

#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <vector>

#include "base/heap.h"

namespace kx {
namespace {

class RequestQueueTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(CreateEngineHeap(60u << 20)); }
    void TearDown() override {
        // The queue is reached through free functions and is not owned by the fixture, so
        // leftovers are cleared here, while the heap still exists.
        ClearRequestQueue();
        DestroyEngineHeap();
    }

    static bool Post(RequestKind kind, int32_t tag = 0) {
        RequestBuilder<WordsRequest> request(kind, 0, nullptr);
        // The tag tells apart requests of the same kind once they are taken out.
        request.body.words[0] = tag;
        return PostEngineRequest(request);
    }
};

TEST_F(RequestQueueTest, TakesOldestFirst) {
    EXPECT_EQ(TakeEngineRequest(), nullptr);
    ASSERT_TRUE(Post(RequestKind::Zoom, 1));
    ASSERT_TRUE(Post(RequestKind::Scroll, 2));
    // Peeking removes nothing: both requests are still taken below.
    EXPECT_EQ(PeekNewestRequest()->kind, RequestKind::Scroll);
    RequestPtr first = TakeEngineRequest();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->payload<WordsRequest>().words[0], 1);
    EXPECT_EQ(TakeEngineRequest()->kind, RequestKind::Scroll);
    EXPECT_EQ(TakeEngineRequest(), nullptr);
}

TEST_F(RequestQueueTest, DropsNewerDuplicatesOnly) {
    for (RequestKind kind : {RequestKind::GestureZoom, RequestKind::GestureScroll, RequestKind::GestureZoom,
                             RequestKind::GestureZoom})
        ASSERT_TRUE(Post(kind));
    // Zoom, Scroll, Zoom, Zoom becomes Zoom, Scroll; a second call finds nothing to drop and
    // returns false.
    EXPECT_TRUE(DropDuplicateRequests(RequestKind::GestureZoom));
    EXPECT_FALSE(DropDuplicateRequests(RequestKind::GestureZoom));
    EXPECT_EQ(TakeEngineRequest()->kind, RequestKind::GestureZoom);
    EXPECT_EQ(TakeEngineRequest()->kind, RequestKind::GestureScroll);
    EXPECT_EQ(TakeEngineRequest(), nullptr);
}

// With no task that could take a request, a full queue refuses at once instead of
// waiting for ever.
TEST_F(RequestQueueTest, FullQueueWithoutTakerRefuses) {
    for (int i = 0; i < kRequestQueueSlots; ++i)
        ASSERT_TRUE(Post(RequestKind::Redraw, i)) << i;
    EXPECT_FALSE(Post(RequestKind::Redraw, 99));
    EXPECT_TRUE(IsRequestKindQueued(RequestKind::Redraw));
    EXPECT_FALSE(IsRequestKindQueued(RequestKind::Zoom));
    for (int i = 0; i < kRequestQueueSlots; ++i) {
        RequestPtr taken = TakeEngineRequest();
        ASSERT_TRUE(taken) << i;
        EXPECT_EQ(taken->payload<WordsRequest>().words[0], i) << "the refused request took no slot";
    }
    EXPECT_EQ(TakeEngineRequest(), nullptr);
}

TEST(RequestBuilder, WipesItsPayloadWhenDone) {
    // Placement in a local buffer keeps the bytes readable after the explicit destructor call.
    alignas(RequestBuilder<OpenExRequest>) unsigned char storage[sizeof(RequestBuilder<OpenExRequest>)];
    auto* request = new (storage) RequestBuilder<OpenExRequest>(RequestKind::OpenEx, 3, nullptr);
    std::strcpy(request->body.password, "correct horse");
    request->~RequestBuilder();
    const auto* body =
        reinterpret_cast<const unsigned char*>(storage) + offsetof(RequestBuilder<OpenExRequest>, body);
    EXPECT_EQ(std::vector<unsigned char>(body, body + sizeof(OpenExRequest)),
              std::vector<unsigned char>(sizeof(OpenExRequest), 0));
}

TEST(CopyBoundedString, StopsAtTheFieldAndTerminates) {
    const char field[4] = {'a', 'b', 'c', 'd'};  // not terminated
    char out[16];
    CopyBoundedString(out, sizeof out, field, sizeof field);
    EXPECT_STREQ(out, "abcd");
    char small[3];
    // Three bytes hold two characters and the terminator.
    CopyBoundedString(small, sizeof small, "hello", 6);
    EXPECT_STREQ(small, "he");
}

}  // namespace
}  // namespace kx
