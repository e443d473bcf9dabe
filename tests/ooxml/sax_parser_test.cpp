/*
 * Runs small documents through the parser with handlers that write down the calls they receive,
 * then compares those logs with expected lines. Handlers steer the parse by changing the element
 * record they are given: they skip content, ask for an end call, set inherited values or name
 * another handler. Later tests interrupt a parse of one long document by suspending it, by failing
 * an allocation or by cancelling the task it runs in. In the suspend tests the handler is the key
 * to the kept parse, so the context has to be registered with it before the parse starts.
 */
#include "ooxml/sax/sax_parser.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/fault_injection.h"
#include "base/task.h"
#include "base/yield.h"
#include "base/zem_try.h"
#include "ooxml/engine_heap_fixture.h"
#include "ooxml/sax/sax_attributes.h"
#include "ooxml/sax/sax_part_parse.h"
#include "support/engine_job.h"

namespace kx {
namespace {

// The span only points into the string, so the text has to outlive the parse. A temporary will do
// for SaxParseBytes, which is finished within the same statement; a suspended parse needs a named
// string.
std::span<const uint8_t> Bytes(const std::string& text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// Writes every call it receives as one line, and applies per-element instructions given as
// attributes: skip="1" skips the content, end="1" asks for the end, state="n" sets the state.
class RecordingHandler : public SaxHandler {
  public:
    std::vector<std::string> log;
    // When set, called after each start and end, with the number of calls so far.
    std::function<void(size_t)> afterCall;

    // The line is built before the attributes are applied, so it shows the values the element
    // inherited. With state='7' on an element that inherits 5, its start logs state=5 and its
    // children log state=7.
    int start(SaxElementRecord& r) override {
        std::string line = "start " + std::string(r.name()) + " state=" + std::to_string(r.state) +
                           " a=" + std::to_string(r.wordA);
        // The attributes are a flat array of name, value, name, value, closed by a null pointer,
        // hence the step of two.
        for (size_t i = 0; r.element->attributes[i]; i += 2)
            line += std::string(" ") + r.element->attributes[i] + "=" + r.element->attributes[i + 1];
        log.push_back(line);
        if (r.attribute("skip")) r.skipContent();
        if (r.attribute("end")) r.wantEnd();
        if (const char* state = r.attribute("state")) r.state = StrToInt(state);
        if (const char* word = r.attribute("word")) r.wordA = StrToInt(word);
        // Runs after the line is logged, so the count passed on includes the current call and the
        // first call reports 1.
        if (afterCall) afterCall(log.size());
        return 1;
    }
    int end(SaxElementRecord& r) override {
        // The state here is the one the element's own start left in the record, so an element can
        // log state=0 at its start and state=5 at its end.
        log.push_back("end " + std::string(r.name()) + " [" + std::string(r.text()) +
                      "] state=" + std::to_string(r.state));
        if (afterCall) afterCall(log.size());
        return 1;
    }
};

class SaxParserTest : public test::EngineHeapTest {
  protected:
    // The log is returned even when the parse fails, so a test can check which calls came before
    // the error.
    std::vector<std::string> Parse(const std::string& xml, bool* ok = nullptr) {
        RecordingHandler handler;
        const bool parsed = SaxParseBytes(Bytes(xml), "part.xml", {.handler = &handler});
        if (ok) *ok = parsed;
        return handler.log;
    }
};

TEST_F(SaxParserTest, DeliversElementsTextAndInheritedWords) {
    const std::string xml =
        "<r state='5' word='9'>T1<c>T2</c>T3<e/><e end='1'/><s skip='1'><x/>hidden</s><n "
        "state='7'><m/></n>\n </r>";
    // In this log an end comes for elements that asked for one or that have text after their last
    // child: c has T2 and the second e has end='1', while the first e, s, n and m get none. The
    // end of r carries only the text behind its last child, so T1 and T3 do not show up. The state
    // of 7 set on n reaches m but not r.
    EXPECT_EQ(Parse(xml), (std::vector<std::string>{
                              "start r state=0 a=0 state=5 word=9",
                              "start c state=5 a=9",
                              "end c [T2] state=5",
                              "start e state=5 a=9",
                              "start e state=5 a=9 end=1",
                              "end e [] state=5",
                              "start s state=5 a=9 skip=1",
                              "start n state=5 a=9 state=7",
                              "start m state=7 a=9",
                              "end r [\n ] state=5",
                          }));
}

// Hands the content of every <child> to its own recorder, and records the rest itself.
class DelegatingHandler : public RecordingHandler {
  public:
    RecordingHandler child;
    // The base class logs the start first, so the outer log holds the child element itself.
    // Replacing r.handler then affects its content only: the end asked for here still comes to
    // this handler, as the test's outer log shows.
    int start(SaxElementRecord& r) override {
        RecordingHandler::start(r);
        if (r.localName() == "child") {
            r.handler = &child;
            r.wantEnd();
        }
        return 1;
    }
};

TEST_F(SaxParserTest, HandsAnElementsContentToAChildHandler) {
    DelegatingHandler handler;
    ASSERT_TRUE(
        SaxParseBytes(Bytes("<a:root><a:child><x end='1'><y>text</y></x></a:child><z end='1'/></a:root>"),
                      "part.xml", {.handler = &handler}));
    // The element z follows the delegated one and is logged here again, so the replaced handler
    // applies no further than the content of a:child.
    EXPECT_EQ(handler.log, (std::vector<std::string>{"start a:root state=0 a=0", "start a:child state=0 a=0",
                                                     "end a:child [] state=0", "start z state=0 a=0 end=1",
                                                     "end z [] state=0"}));
    EXPECT_EQ(handler.child.log, (std::vector<std::string>{"start x state=0 a=0 end=1", "start y state=0 a=0",
                                                           "end y [text] state=0", "end x [] state=0"}));
}

TEST_F(SaxParserTest, KeepsTextWholeHoweverItArrives) {
    // Pieces of every size: entity references split the text, and the input is fed in
    // pieces that cut through it.
    std::string text;
    // Every thousandth character is an entity reference, 30 in all, so the source is 30,120 bytes
    // long and the delivered text 30,000.
    for (int i = 0; i < 30'000; ++i)
        text += i % 1000 == 999 ? "&amp;" : std::string(1, static_cast<char>('a' + i % 26));
    std::string expected = text;
    // Searching from the start each time still ends, because the text around a replaced reference
    // contains letters but no semicolon and so cannot form a new one.
    for (size_t at; (at = expected.find("&amp;")) != std::string::npos;)
        expected.replace(at, 5, "&");
    const std::vector<std::string> log = Parse("<t>" + text + "</t>");
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[1], "end t [" + expected + "] state=0");
}

TEST_F(SaxParserTest, SkipsWhatLiesDeeperThanTheFrames) {
    std::string xml;
    // The root takes one level, which leaves kSaxMaxDepth - 1 for the d elements. The count below
    // can only match while 100 nested elements are enough to go past the limit, so a limit above
    // 101 needs a deeper document here.
    for (int i = 0; i < 100; ++i)
        xml += "<d>";
    xml += "deep";
    for (int i = 0; i < 100; ++i)
        xml += "</d>";
    xml = "<root>" + xml + "<after end='1'/></root>";
    bool ok = false;
    const std::vector<std::string> log = Parse(xml, &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(std::count(log.begin(), log.end(), "start d state=0 a=0"), kSaxMaxDepth - 1);
    // The element after the deep part proves that the parser also counted the closing tags it did
    // not report; otherwise this start would be missing or misplaced.
    EXPECT_EQ(log[log.size() - 2], "start after state=0 a=0 end=1");
    EXPECT_EQ(log.back(), "end after [] state=0");
}

TEST_F(SaxParserTest, FailsOnBrokenXmlAfterDeliveringWhatCameBefore) {
    const struct {
        const char* what;
        std::string xml;
        // The expected calls stop at the error: b has the text x but gets no end, since the
        // mismatched tag comes first, and the cut-off text "te" is not delivered either.
        std::vector<std::string> log;
    } cases[] = {
        {"mismatched tag", "<a><b>x</c></a>", {"start a state=0 a=0", "start b state=0 a=0"}},
        {"truncated",
         "<a><b end='1'/><c>te",
         {"start a state=0 a=0", "start b state=0 a=0 end=1", "end b [] state=0", "start c state=0 a=0"}},
        {"empty part", "", {}},
        {"document type", "<!DOCTYPE a [<!ENTITY e 'boom'>]><a>&e;</a>", {}},
        {"entity without a declaration", "<a>&e;</a>", {"start a state=0 a=0"}},
    };
    for (const auto& [what, xml, expected] : cases) {
        // Starts out as true, so the check below passes only if the parser itself reports the
        // failure.
        bool ok = true;
        EXPECT_EQ(Parse(xml, &ok), expected) << what;
        EXPECT_FALSE(ok) << what;
    }
}

TEST_F(SaxParserTest, RefusesADocumentTypeBeforeItsEntitiesExpand) {
    std::string xml = "<?xml version='1.0'?><!DOCTYPE r [<!ENTITY e0 'xxxxxxxxxx'>";
    // Each entity refers twice to the one before it, so the text doubles at every step: e0 has 10
    // characters, e1 20, e2 40. Expanding e2999 could never finish, so the parse has to stop at
    // the document type, before r is started.
    for (int i = 1; i < 3000; ++i)
        xml += "<!ENTITY e" + std::to_string(i) + " '&e" + std::to_string(i - 1) + ";&e" +
               std::to_string(i - 1) + ";'>";
    xml += "]><r>&e2999;</r>";
    bool ok = true;
    EXPECT_TRUE(Parse(xml, &ok).empty());
    EXPECT_FALSE(ok);
}

// A document large enough to be fed in several pieces, with text, attributes and nesting.
std::string LongDocument() {
    // Each paragraph yields five calls: starts of p, r and t, the end of t for its text, and the
    // end of p, which carries "tail". Every seventh adds one start for the skipped s, whose
    // content yields nothing. That makes more than 5,000 calls from over 46,000 bytes.
    std::string xml = "<doc state='1'>";
    for (int p = 0; p < 1000; ++p) {
        xml += "<p id='" + std::to_string(p) + "' end='1'><r><t>run " + std::to_string(p) + "</t></r>";
        if (p % 7 == 0) xml += "<s skip='1'><t>skipped</t></s>";
        xml += "tail</p>\n";
    }
    return xml + "</doc>";
}

TEST_F(SaxParserTest, AParseSuspendedAtAnyCallGivesTheEventsOfAnUnbrokenOne) {
    const std::string xml = LongDocument();
    ASSERT_GT(xml.size(), 3u * 10'240);
    const std::vector<std::string> unbroken = Parse(xml);
    // Tries each of the first 40 calls as the place to suspend, then every 97th, which keeps the
    // run time down while still reaching the later pieces.
    for (size_t at = 1; at <= unbroken.size(); at += at < 40 ? 1 : 97) {
        RecordingHandler handler;
        SaxParseContext context(Bytes(xml), "part.xml");
        KeepParse(handler, &context);
        handler.afterCall = [&](size_t calls) {
            // Suspending at two calls in a row covers a parse that is stopped again right after it
            // was resumed. The multiples of 301 add about 17 more stops, so each parse is resumed
            // many times.
            if (calls == at || calls == at + 1 || calls % 301 == 0) {
                EXPECT_EQ(OpcSuspendParse(handler), 1);
            }
        };
        SaxParseStatus status = SaxParseStream(context, {.handler = &handler});
        int resumes = 0;
        // The limit on resumes turns a parse that makes no progress into a failed status check
        // instead of an endless loop.
        while (status == SaxParseStatus::Suspended && resumes++ < 1000) {
            EXPECT_EQ(OpcSuspendParse(handler), 0) << "not running between steps";
            EXPECT_EQ(OpcResumeParse(handler), 1);
            status = context.status();
        }
        // The context is a local that is destroyed before the handler, so the registered pointer
        // is cleared by hand and does not outlive it.
        KeptParse(handler) = nullptr;
        EXPECT_EQ(status, SaxParseStatus::Finished) << at;
        EXPECT_EQ(handler.log, unbroken) << "suspended after call " << at;
    }
}

TEST_F(SaxParserTest, AKeptParseReportsItsFailureWhenResumed) {
    RecordingHandler handler;
    // The 30,000 spaces push the broken tag far behind the first call, so the parse is suspended
    // before it meets the error.
    const std::string xml = "<a><b/>" + std::string(30'000, ' ') + "<broken</a>";
    SaxParseContext* context = new SaxParseContext(Bytes(xml), "part.xml");
    KeepParse(handler, context);
    handler.afterCall = [&](size_t calls) {
        if (calls == 1) OpcSuspendParse(handler);
    };
    EXPECT_EQ(SaxParseStream(*context, {.handler = &handler}), SaxParseStatus::Suspended);
    EXPECT_EQ(OpcResumeParse(handler), 0);
    // A failed parse stays failed: resuming it again gives 0, as does resuming after the parse has
    // been freed.
    EXPECT_EQ(OpcResumeParse(handler), 0);
    // The context was made with new and is not deleted in this test; this call releases it.
    OpcFreeSuspendedParse(handler);
    EXPECT_EQ(OpcResumeParse(handler), 0);
}

TEST_F(SaxParserTest, SurvivesAnAllocationFailureAnywhere) {
    const std::string xml = LongDocument();
    // Steps through the first 60 positions one at a time and then by 13. Once n is past the last
    // allocation, the parse simply succeeds.
    for (uint32_t n = 1; n < 400; n += n < 60 ? 1 : 13) {
        RecordingHandler handler;
        bool parsed = false;
        FailAllocationAt(n);
        CatchInitialisation([&] { parsed = SaxParseBytes(Bytes(xml), "part.xml", {.handler = &handler}); });
        // The faults are cleared before the comparison, because Parse allocates too.
        ClearFaults();
        // Failure is an accepted result here. What must not happen is a parse that reports success
        // with calls missing from the log.
        if (parsed) {
            EXPECT_EQ(handler.log.size(), Parse(xml).size()) << n;
        }
    }
}

// The declarative readers that handlers are written with.
enum class Fruit { Apple, Pear, Other };
constexpr SaxNameTable kFruits{{SaxName<Fruit>{"apple", Fruit::Apple}, {"pear", Fruit::Pear}}};

// The optionals keep an absent attribute apart from one that is zero or false.
struct Attributes {
    std::optional<int32_t> size;
    std::optional<bool> hidden;
    std::optional<Fruit> fruit;
};
// Names are matched as written, prefix included: a:hidden is read and a plain hidden is ignored. A
// fruit outside the keyword table, such as plum, becomes Other instead of staying empty.
constexpr SaxAttributeField<Attributes> kFields[] = {
    {"size", SaxReadInt<&Attributes::size>},
    {"a:hidden", SaxReadBool<&Attributes::hidden>},
    {"fruit", SaxReadKeyword<&Attributes::fruit, kFruits, Fruit::Other>},
};

class AttributeHandler : public SaxHandler {
  public:
    std::vector<Attributes> seen;
    int start(SaxElementRecord& r) override {
        if (r.localName() != "item") return 1;
        // A fresh value for each item, so nothing carries over from the item before.
        Attributes a;
        ReadAttributes(r, kFields, a);
        seen.push_back(a);
        return 1;
    }
};

TEST_F(SaxParserTest, ReadsAttributesThroughTables) {
    AttributeHandler handler;
    ASSERT_TRUE(SaxParseBytes(Bytes("<x:list><x:item size='-12' a:hidden='true' fruit='pear'/>"
                                    "<x:item hidden='1' fruit='plum'/><item a:hidden='0'/></x:list>"),
                              "p", {.handler = &handler}));
    ASSERT_EQ(handler.seen.size(), 3u);
    EXPECT_EQ(handler.seen[0].size, -12);
    EXPECT_EQ(handler.seen[0].hidden, true);
    EXPECT_EQ(handler.seen[0].fruit, Fruit::Pear);
    EXPECT_EQ(handler.seen[1].size, std::nullopt);
    EXPECT_EQ(handler.seen[1].hidden, std::nullopt) << "names compare with their prefix";
    EXPECT_EQ(handler.seen[1].fruit, Fruit::Other);
    EXPECT_EQ(handler.seen[2].hidden, false);
}

}  // namespace
}  // namespace kx

namespace kx {
namespace {

// Calls the yield point at every element, as a reader's handler may.
class YieldingHandler : public SaxHandler {
  public:
    int calls = 0;
    // Counts before yielding, so the call that is cancelled is included. A cancel at yield 50
    // therefore leaves 50 here, provided that no other yield comes first.
    int start(SaxElementRecord&) override {
        ++calls;
        YieldPoint();
        return 1;
    }
};

class SaxParserTaskTest : public test::EngineHeapTest {
  protected:
    // The scheduler starts after the engine heap is set up and stops before the heap is torn down,
    // so it runs only while the heap exists.
    void SetUp() override {
        test::EngineHeapTest::SetUp();
        GetTaskScheduler().start();
    }
    void TearDown() override {
        GetTaskScheduler().stop();
        test::EngineHeapTest::TearDown();
    }
};

TEST_F(SaxParserTaskTest, ACancelInAHandlerUnwindsThroughEngineFramesOnly) {
    const std::string xml = LongDocument();
    const size_t heapBefore = GetHeapUsed();
    int code = 0;
    int calls = 0;
    bool parsed = false;
    auto body = [&] {
        code = zem_try(
            [&] {
                YieldingHandler handler;
                CancelAtYield(50, static_cast<int>(CancelReason::Superseded));
                // The cancel leaves the lambda by unwinding, so code after the parse would not
                // run. This destructor copies the count out instead; being declared after the
                // handler, it runs while the handler still exists.
                struct Count {
                    YieldingHandler& handler;
                    int& calls;
                    ~Count() { calls = handler.calls; }
                } count{handler, calls};
                parsed = SaxParseBytes(Bytes(xml), "part.xml", {.handler = &handler});
            },
            [](int) {});
    };
    ASSERT_TRUE(GetTaskScheduler().startJob(TaskId::Worker,
                                            std::make_unique<test::FunctionTask>(TaskId::Worker, body)));
    // The job holds references to the locals above, so the test has to stay here until it ends.
    // The limit of 1000 rounds keeps a stuck job from hanging the test.
    for (int tick = 0; tick < 1000 && GetTaskScheduler().isTaskActive(TaskId::Worker); ++tick)
        GetTaskScheduler().runBackgroundTasks(20);
    EXPECT_EQ(code, static_cast<int>(CancelReason::Superseded));
    EXPECT_FALSE(parsed);
    EXPECT_EQ(calls, 50);
    // Under the sanitizers every block is its own, so the parser's memory shows here.
    EXPECT_EQ(GetHeapUsed(), heapBefore) << "the parser and its buffers were released";
}

}  // namespace
}  // namespace kx
