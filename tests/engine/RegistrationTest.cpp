// Registration: which candidate each rule keeps as others come and go, who owns a made instance, and
// the process reset. Bind: a handler that reaches its owner while it lives and is silent afterwards.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Bind.h"
#include "engine/core/Event.h"
#include "engine/core/ProcessState.h"
#include "engine/core/Registration.h"

namespace {

using engine::Registration;
using engine::RegistrationRule;

/// Something to register; counts how many of its kind were destroyed.
class Thing : public engine::Tracked {
public:
    // The label defaults to empty for tests that look only at whether an object exists, not at
    // which one it is.
    explicit Thing(std::string label = "") : name(std::move(label)) {}
    ~Thing() override { ++destroyed; }

    std::string name;
    // One count is shared by the whole process, so objects left over from one test would show up
    // in the next; SetUp sets it back to zero.
    static inline int destroyed = 0;
};

class RegistrationTest : public ::testing::Test {
protected:
    // The reset runs before the count is zeroed because it destroys instances that a registration
    // still owns, and each of those adds to the count.
    void SetUp() override {
        engine::ResetProcessState();
        Thing::destroyed = 0;
    }
    // The test's own locals are gone by now; what remains are instances that a registration made
    // and owns, and this reset destroys them.
    void TearDown() override { engine::ResetProcessState(); }
};

/// What `Get()` names ("" for none) after each step of one scenario.
template <RegistrationRule Rule>
std::vector<std::string> PlayTheSteps() {
    using Slot = Registration<Thing, Rule>;
    // Asks the slot again on each call, because the answer changes when a candidate is destroyed.
    // A null slot becomes "", so a whole scenario can be compared as a list of strings.
    const auto name = [] { return Slot::Get() ? Slot::Get()->name : std::string(); };
    std::vector<std::string> seen;
    // Held by pointer so that it can be destroyed in mid-scenario, while "second" lives until the
    // function returns.
    auto first = std::make_unique<Thing>("first");
    Thing second("second");
    seen.push_back(name());  // nothing offered yet
    Slot::Offer(*first);
    seen.push_back(name());
    Slot::Offer(second);
    seen.push_back(name());
    first.reset();
    seen.push_back(name());  // the first one is gone
    Thing third("third");
    Slot::Offer(third);
    seen.push_back(name());
    return seen;
}

TEST_F(RegistrationTest, EachRuleKeepsItsCandidateAsOthersComeAndGo) {
    // Steps: none offered; "first" offered; "second" offered; "first" destroyed; "third" offered.
    struct Case {
        const char* rule;
        std::vector<std::string> seen;
        std::vector<std::string> expected;
    };
    // With FirstWins the slot stays empty once "first" dies: neither the living "second" nor the
    // later "third" takes over. FirstLiveWins accepts "third", but does not go back to "second",
    // which was offered while "first" still held the place. LastWins had already moved on to
    // "second", so the death of "first" changes nothing there.
    const Case cases[] = {
        {"FirstWins", PlayTheSteps<RegistrationRule::FirstWins>(), {"", "first", "first", "", ""}},
        {"FirstLiveWins",
         PlayTheSteps<RegistrationRule::FirstLiveWins>(),
         {"", "first", "first", "", "third"}},
        {"LastWins", PlayTheSteps<RegistrationRule::LastWins>(), {"", "first", "second", "second", "third"}},
    };
    for (const Case& c : cases) EXPECT_EQ(c.seen, c.expected) << c.rule;
}

TEST_F(RegistrationTest, AMadeInstanceIsMadeOnceAndOwnedUntilTheProcessReset) {
    using Slot = Registration<Thing, RegistrationRule::FirstWins>;
    int makes = 0;
    const auto make = [&makes] {
        ++makes;
        return std::make_unique<Thing>("made");
    };
    Thing& made = Slot::GetOrMake(make);
    // Comparing addresses shows that the second call hands out the same object, not an equal one.
    EXPECT_EQ(&Slot::GetOrMake(make), &made);
    EXPECT_EQ(Slot::Get(), &made);
    EXPECT_EQ(makes, 1);
    EXPECT_EQ(Thing::destroyed, 0);

    // The reference `made` dangles after this call, so the checks below ask the slot again instead
    // of reading through it.
    engine::ResetProcessState();
    EXPECT_EQ(Thing::destroyed, 1) << "the reset destroys what the registration made";
    EXPECT_EQ(Slot::Get(), nullptr);
    EXPECT_EQ(Slot::GetOrMake(make).name, "made");
    EXPECT_EQ(makes, 2) << "after the reset the next call makes a fresh one";
}

TEST_F(RegistrationTest, AnOfferedInstanceIsUsedAndNeverDestroyedByTheRegistration) {
    using Slot = Registration<Thing, RegistrationRule::FirstWins>;
    Thing offered("offered");
    Slot::Offer(offered);
    bool made = false;
    EXPECT_EQ(&Slot::GetOrMake([&made] {
        made = true;
        return std::make_unique<Thing>();
    }),
              &offered);
    EXPECT_FALSE(made);
    engine::ResetProcessState();
    // The local is still in scope here, so a count above zero would mean the reset had destroyed
    // an object it does not own.
    EXPECT_EQ(Thing::destroyed, 0);
    EXPECT_EQ(Slot::Get(), nullptr);
}

TEST_F(RegistrationTest, AnInstanceOfferedWhileBeingMadeIsFoundFromInsideTheMaking) {
    // A manager that registers itself before it loads, so that code reached from the load finds it.
    using Slot = Registration<Thing, RegistrationRule::FirstWins>;
    Thing* foundInside = nullptr;
    Thing& made = Slot::GetOrMake([&foundInside] {
        auto thing = std::make_unique<Thing>("loading");
        // This has to come before the nested call: it gives the slot something to return while the
        // outer maker has not yet finished.
        Slot::Offer(*thing);
        foundInside = &Slot::GetOrMake([] { return std::make_unique<Thing>("a second one"); });
        return thing;
    });
    // Returning the unique_ptr moves ownership but not the object, so the address seen inside the
    // maker is still the right one afterwards.
    EXPECT_EQ(foundInside, &made);
    EXPECT_EQ(made.name, "loading");
    EXPECT_EQ(Thing::destroyed, 0) << "no second instance was made and thrown away";
}

TEST_F(RegistrationTest, TheResetForgetsOfferedCandidatesForEveryRule) {
    using First = Registration<Thing, RegistrationRule::FirstWins>;
    using Live = Registration<Thing, RegistrationRule::FirstLiveWins>;
    // Stays alive to the end of the test, so the null results below come from the reset and not
    // from the candidate's destruction.
    Thing before("before");
    First::Offer(before);
    Live::Offer(before);
    engine::ResetProcessState();
    EXPECT_EQ(First::Get(), nullptr);
    EXPECT_EQ(Live::Get(), nullptr);
    Thing after("after");
    First::Offer(after);
    Live::Offer(after);
    EXPECT_EQ(First::Get(), &after) << "the next process begins with no first one";
    EXPECT_EQ(Live::Get(), &after);
}

using BindTest = RegistrationTest;

/// An owner of bound handlers that records what reached it.
class Listener : public engine::Tracked {
public:
    void Hear() { heard.push_back("hear"); }
    void Name(const std::u16string& name) {
        names.push_back(name);
        // Kept only to be compared with the address of the sent string; it is not read through
        // later.
        lastAddress = &name;
    }

    std::vector<std::string> heard;
    std::vector<std::u16string> names;
    const std::u16string* lastAddress = nullptr;
};

TEST_F(BindTest, HandlersCallTheirOwnerOnlyWhileItExists) {
    engine::Event<> event;
    std::vector<std::string> order;
    auto listener = std::make_unique<Listener>();
    event += engine::Bind(*listener, &Listener::Hear);
    // A bound lambda receives the owner as its first parameter and so need not capture it, which
    // would leave it holding a reference that can dangle.
    event += engine::Bind(*listener, [&order](Listener& l) {
        order.push_back("lambda");
        l.heard.push_back("lambda");
    });
    // Added without Bind, so it is tied to no owner and goes on running after the listener is
    // destroyed.
    event += [&order] { order.push_back("plain"); };

    event.Invoke();
    EXPECT_EQ(listener->heard, (std::vector<std::string>{"hear", "lambda"}));
    // Hear leaves no mark in this list, so only two of the three handlers appear, in the order
    // they were added.
    EXPECT_EQ(order, (std::vector<std::string>{"lambda", "plain"}));

    listener.reset();
    order.clear();
    event.Invoke();  // must not reach the destroyed listener
    EXPECT_EQ(order, std::vector<std::string>{"plain"}) << "the others still run, in order";
}

TEST_F(BindTest, HandlersPassTheEventsArgumentThrough) {
    engine::Event<const std::u16string&> event;
    Listener listener;
    std::u16string viaLambda;
    event += engine::Bind(listener, &Listener::Name);
    event +=
        engine::Bind(listener, [&viaLambda](Listener&, const std::u16string& name) { viaLambda = name; });

    const std::u16string sent = u"Ёжик";
    event.Invoke(sent);
    EXPECT_EQ(listener.names, std::vector<std::u16string>{u"Ёжик"});
    EXPECT_EQ(listener.lastAddress, &sent) << "passed by reference, not copied";
    EXPECT_EQ(viaLambda, u"Ёжик");
}

}  // namespace
