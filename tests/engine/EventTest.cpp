// Events (ordered multicast, named ones traced), the trace's line format, the log and its recording
// sink, the shared random source, and what a process reset puts back.

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "tests/support/EngineFixture.h"

namespace enginetest {
namespace {

using Lines = std::vector<std::string>;

using EngineEventTest = EngineTest;

TEST_F(EngineEventTest, SubscribersRunInSubscriptionOrderWithTheArguments) {
    engine::Event<int, const std::string&> event;
    Lines calls;
    // Each handler captures its own copy of the label pointer; captured by reference, it would
    // refer to a loop variable that is gone when the event is raised.
    for (const char* label : {"first", "second", "third"})
        event += [&calls, label](int n, const std::string& s) {
            calls.push_back(std::string(label) + ":" + std::to_string(n) + s);
        };
    EXPECT_EQ(event.SubscriberCount(), 3u);
    event.Invoke(1, "a");
    event.Invoke(2, "b");
    EXPECT_EQ(calls, (Lines{"first:1a", "second:1a", "third:1a", "first:2b", "second:2b", "third:2b"}));
}

TEST_F(EngineEventTest, SubscriberAddedDuringARaiseIsCalledFromTheNextRaise) {
    engine::Event<int> event;
    Lines calls;
    // A small handler (two references) that subscribes, then goes on using what it captured.
    event.Subscribe([&event, &calls](int n) {
        // True only in the first raise, so a single late handler is added. Adding it may make the
        // subscriber list grow while this handler is still running out of it.
        if (calls.empty())
            event.Subscribe([&calls](int m) { calls.push_back("late:" + std::to_string(m)); });
        // Reads the captures after subscribing, which fails if the running handler was moved or
        // freed by the growth of the list.
        calls.push_back("early:" + std::to_string(n));
    });
    event.Invoke(1);
    EXPECT_EQ(calls, (Lines{"early:1"}));
    event.Invoke(2);
    EXPECT_EQ(calls, (Lines{"early:1", "early:2", "late:2"}));
}

TEST_F(EngineEventTest, ClearForgetsEverySubscriber) {
    engine::Event<> event;
    int calls = 0;
    event += [&] { ++calls; };
    ASSERT_TRUE(event.HasSubscribers());
    event.Clear();
    // Raising an event without subscribers is allowed and does nothing.
    event.Invoke();
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(event.HasSubscribers());
}

TEST_F(EngineEventTest, NamedEventsWriteATraceLineAtEveryRaiseStampedWithGameTime) {
    trace.Open();
    engine::Event<int> named("onWordGuessed");
    engine::Event<int> unnamed;
    named += [](int) {};
    // Three frames of 0.25 s put the game time at 0.75, the stamp expected on the first line.
    Step(3);
    named.Invoke(1);
    unnamed.Invoke(2);
    Step();
    // A name is enough for a trace line; nobody has to be subscribed.
    engine::Event<> noSubscribers("onIdle");
    noSubscribers.Invoke();

    const auto lines = trace.Lines();
    // Three raises give two lines, since the unnamed event leaves none.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], (nlohmann::json{{"t", 0.75}, {"kind", "event"}, {"name", "onWordGuessed"}}));
    EXPECT_EQ(lines[1], (nlohmann::json{{"t", 1.0}, {"kind", "event"}, {"name", "onIdle"}}));
}

TEST_F(EngineEventTest, TraceLinesKeepFieldOrderAndRoundTimeToTheMillisecond) {
    trace.Open();
    engine::Time::SetMaximumDeltaTime(1.0f);
    // 0.0004 s rounds down to 0.000. The next step brings the total to 0.0012 s, which is written
    // as 0.001.
    GetScene().Step(0.0004f);
    engine::Trace::Write("save", {{"slot", 2}, {"file", "player.dat"}});
    GetScene().Step(0.0008f);
    engine::Trace::Named("haptic", "light");

    std::ostringstream raw;
    // Sends the trace to a plain stream to compare the exact text, because parsed JSON would not
    // show field order. "b" is given before "a" so that sorting by key would be noticed.
    engine::Trace::Open(raw);
    engine::Trace::Write("save", {{"b", 1}, {"a", 2}});
    engine::Trace::Close();
    EXPECT_EQ(raw.str(), "{\"t\":0.001,\"kind\":\"save\",\"b\":1,\"a\":2}\n");

    const auto lines = trace.Lines();
    // The line written to the other stream is not among these.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["t"], 0.0);
    EXPECT_EQ(lines[0]["slot"], 2);
    EXPECT_EQ(lines[0]["file"], "player.dat");
    EXPECT_EQ(lines[1]["t"], 0.001);
    EXPECT_EQ(lines[1]["name"], "light");
}

TEST_F(EngineEventTest, ClosedTraceWritesNothing) {
    engine::Event<> named("onStart");
    named.Invoke();  // before opening
    trace.Open();
    // From here on neither a named event nor a log line may reach the trace.
    engine::Trace::Close();
    EXPECT_FALSE(engine::Trace::IsOpen());
    named.Invoke();
    engine::Log::Info("not traced");
    EXPECT_TRUE(trace.Lines().empty());
}

TEST_F(EngineEventTest, LogLinesGoToEverySinkAndToTheTraceOnce) {
    engine::RecordingLog first;
    engine::RecordingLog second;
    first.Attach();
    second.Attach();
    trace.Open();
    engine::Trace::Close();
    trace.Open();  // reopening must not hook the log twice

    engine::Log::Info("loaded 3 packs");
    engine::Log::Error("Words/ru.json: Words[4]: empty word");

    for (const engine::RecordingLog* log : {&first, &second}) {
        ASSERT_EQ(log->Lines().size(), 2u);
        EXPECT_TRUE(log->Has(engine::LogLevel::Info, "loaded 3 packs"));
        EXPECT_FALSE(log->Has(engine::LogLevel::Error, "loaded 3 packs"));
        // Has compares the whole text and HasFragment a part of it; both also require the level to
        // match.
        EXPECT_FALSE(log->Has(engine::LogLevel::Info, "loaded 3"));
        EXPECT_TRUE(log->HasFragment(engine::LogLevel::Error, "Words[4]"));
        EXPECT_FALSE(log->HasFragment(engine::LogLevel::Info, "Words[4]"));
    }
    const auto lines = trace.LinesOfKind("log");
    // Two messages give two lines, although two sinks are attached and the trace was opened twice.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["level"], "info");
    EXPECT_EQ(lines[0]["text"], "loaded 3 packs");
    EXPECT_EQ(lines[1]["level"], "error");
    EXPECT_EQ(lines[1]["text"], "Words/ru.json: Words[4]: empty word");
}

TEST_F(EngineEventTest, ProcessResetDetachesSinksAndClosesTheTrace) {
    engine::RecordingLog log;
    log.Attach();
    trace.Open();
    // The recording sink is still in scope afterwards, so its empty list shows that the reset
    // detached it.
    engine::ResetProcessState();
    engine::Log::Error("after the reset");
    engine::Event<>("onAfter").Invoke();
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_FALSE(engine::Trace::IsOpen());
    EXPECT_TRUE(trace.Lines().empty());

    // A trace opened after the reset hooks the log again.
    trace.Open();
    // Exactly one line means that the hook was put back, and put back once.
    engine::Log::Info("hooked again");
    EXPECT_EQ(trace.LinesOfKind("log").size(), 1u);
}

TEST_F(EngineEventTest, SeededRandomRepeatsAndStaysInRange) {
    // The upper bound is exclusive: Range(-3, 4) gives -3 to 3, seven different values.
    const auto draw = [] {
        std::vector<int> values;
        for (int i = 0; i < 200; ++i) values.push_back(engine::Random::Range(-3, 4));
        return values;
    };
    engine::Random::Seed(1234);
    const std::vector<int> first = draw();
    engine::Random::Seed(1234);
    EXPECT_EQ(draw(), first);
    engine::Random::Seed(1235);
    EXPECT_NE(draw(), first);

    std::vector<bool> seen(7, false);
    for (int value : first) {
        ASSERT_GE(value, -3);
        ASSERT_LT(value, 4);
        // Shifts the value to an index, -3 to 0 and 3 to 6. The range assertions above must come
        // first, or a stray value would index outside the vector.
        seen[static_cast<std::size_t>(value + 3)] = true;
    }
    EXPECT_EQ(std::count(seen.begin(), seen.end(), true), 7);  // both ends are reachable
    // With an empty or reversed range the lower bound comes back.
    EXPECT_EQ(engine::Random::Range(5, 5), 5);
    EXPECT_EQ(engine::Random::Range(5, 2), 5);
}

}  // namespace
}  // namespace enginetest
