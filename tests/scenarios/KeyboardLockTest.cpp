// Letters typed on the physical keyboard (`key` in scripts) while the keys are locked: refused as the
// rules say, with the refused key flashing; with type-ahead on, one letter typed during the player's
// own lock after a hit waits and is pressed the moment the keys open. Touches and `press` never
// type ahead.

#include <gtest/gtest.h>

#include <algorithm>

#include "game/scene/GameSession.h"
#include "game/ui/UIKeyboard/UIKeyboard.h"
#include "scenarios/ScenarioSupport.h"

namespace {

using testing_support::GameFixture;
using testing_support::Now;
using testing_support::PackOptions;
using Strings = std::vector<std::string>;

class KeyboardLockTest : public GameFixture {
protected:
    void Start(bool typeAhead) {
        StartGame(PackOptions(DataDir(), "English", {"cat"}));
        Session().SetTypeAhead(typeAhead);
        Script("click PlayButton\nwait 6.5");
        ASSERT_TRUE(Session().PlayerMayPress());
    }
    Strings Judged() const {
        Strings letters;
        for (const auto& line : Lines("judge")) letters.push_back(line["letter"]);
        return letters;
    }
    Strings Letters(const std::string& kind) const {
        Strings letters;
        for (const auto& line : Lines(kind)) letters.push_back(line["letter"]);
        return letters;
    }
    float KeyScale(char16_t letter) { return Session().KeyFor(letter)->LocalScale().x; }
};

TEST_F(KeyboardLockTest, ALetterTypedDuringTheLockIsRefusedAndItsKeyFlashes) {
    Start(/*typeAhead=*/false);
    Script("key c\nkey a");  // c hits, and the keys lock for the turn's repeat
    EXPECT_EQ(Judged(), (Strings{"c"}));
    EXPECT_EQ(Letters("keyFlash"), (Strings{"a"}));
    const auto touches = Lines("touch");
    ASSERT_EQ(touches.size(), 1u) << "refused as a touch is";
    EXPECT_EQ(touches[0]["name"], "Key_a");
    // The flash shows: the key swells and settles again.
    Script("wait 0.15");
    EXPECT_GT(KeyScale(u'a'), 1.1f);
    Script("wait 0.3");
    EXPECT_FLOAT_EQ(KeyScale(u'a'), 1.0f);
    Script("wait 1");
    EXPECT_EQ(Judged(), (Strings{"c"})) << "nothing typed ahead";
    // A script's press during the lock is a touch: refused, with no flash.
    Script("key a\npress t");
    EXPECT_EQ(Judged(), (Strings{"c", "a"}));
    EXPECT_EQ(Letters("keyFlash"), (Strings{"a"}));
}

TEST_F(KeyboardLockTest, TypeAheadPressesOneWaitingLetterWhenTheKeysOpen) {
    Start(/*typeAhead=*/true);
    Script("key c\nkey a\nkey t\npress t");
    EXPECT_EQ(Judged(), (Strings{"c"}));
    EXPECT_EQ(Letters("typeAhead"), (Strings{"a"}));
    EXPECT_EQ(Letters("keyFlash"), (Strings{"t"})) << "one letter waits; the next is refused";
    Script("wait 1.5");
    EXPECT_EQ(Judged(), (Strings{"c", "a"}));
    // Pressed in the very frame the blocker went: nothing of the player's time is lost.
    double opened = -1;
    for (const auto& line : Lines("blocker"))
        if (line["shown"] == false)
            opened = line["t"];
    const auto judged = Lines("judge");
    EXPECT_EQ(judged.back()["t"].get<double>(), opened);
    EXPECT_EQ(judged.back()["side"], "Player");
}

TEST_F(KeyboardLockTest, ALetterTypedAheadIsDroppedWhenTheBattleEndsFirstAndNeverOutsideTheHitLock) {
    Start(/*typeAhead=*/true);
    // The battle's opening lock is no lock after a hit: a letter typed before it is refused.
    Script("key c\nkey a\nclick BackToMenuButton\nwait 8");  // a waits, and the player leaves the battle
    EXPECT_EQ(Judged(), (Strings{"c"}));
    ASSERT_EQ(Session().Showing(), tarvel::SceneSetup::GameSession::Screen::Menu);
    Script("key Return\nwait 3.5\nkey t\nwait 6");
    EXPECT_EQ(Judged(), (Strings{"c"})) << "nothing waited through the opening lock of the next battle";
    EXPECT_EQ(Letters("keyFlash"), (Strings{"t"}));
}

}  // namespace
