// The focus over the real screens, driven by `key` actions: the menu opens with Play focused, Tab
// and Shift+Tab go round its widgets in reading order, the arrows go to the neighbour that way, a
// focused slider takes Left and Right, and Escape while the name is edited brings the old name
// back, saved.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/Slider.h"
#include "game/managers/SaveManager.h"
#include "game/scene/GameSession.h"
#include "scenarios/ScenarioSupport.h"

namespace {

using testing_support::GameFixture;
using Strings = std::vector<std::string>;

class FocusNavigationTest : public GameFixture {
protected:
    std::string Focused() {
        const engine::Object* focused = Session().Focused();
        return focused ? focused->Name() : "";
    }
    /// The focus after each of `keys`, one `key` action apiece.
    Strings FocusAfter(const Strings& keys) {
        Strings seen;
        for (const std::string& key : keys) {
            Script("key " + key);
            seen.push_back(Focused());
        }
        return seen;
    }
};

TEST_F(FocusNavigationTest, TheMenuOpensOnPlayAndTabGoesRoundInReadingOrder) {
    StartGame();
    Script("wait 0.5");
    EXPECT_EQ(Focused(), "PlayButton");
    // Play and Characters, How to play and Settings side by side below them, then round to the
    // name and its pencil above (left to right).
    EXPECT_EQ(FocusAfter({"Tab", "Tab", "Tab", "Tab", "Tab"}),
              (Strings{"CharactersButton", "HowToPlayButton", "SettingsButton", "PlayerNameField",
                       "ChangeNameButton"}));
    EXPECT_EQ(FocusAfter({"Shift+Tab", "Shift+Tab"}), (Strings{"PlayerNameField", "SettingsButton"}));
    // The arrows go to the neighbour that way, and stay at an edge.
    EXPECT_EQ(FocusAfter({"Left", "Down", "Up", "Up"}),
              (Strings{"HowToPlayButton", "HowToPlayButton", "CharactersButton", "PlayButton"}));
    EXPECT_TRUE(Lines("touch").empty()) << "moving the focus presses nothing";
}

TEST_F(FocusNavigationTest, EscapeWhileTheNameIsEditedBringsTheOldNameBackAndSavesIt) {
    StartGame();
    Script("wait 0.5");
    auto& saves = tarvel::Managers::SaveManager::Instance();
    const std::u16string old = saves.PlayerSave.GetPlayerName();
    Script("click PlayerNameField\ntype Zed");
    ASSERT_EQ(saves.PlayerSave.GetPlayerName(), u"Zed");
    const std::size_t saved = Lines("save").size();
    Script("key Escape");
    EXPECT_EQ(saves.PlayerSave.GetPlayerName(), old);
    EXPECT_EQ(Lines("save").size(), saved + 1) << "the old name is saved again";
    EXPECT_EQ(Session().Showing(), tarvel::SceneSetup::GameSession::Screen::Menu)
        << "Escape left only the field, not the game";
    // Escape with nothing changed saves nothing; Enter on the focused field edits it, and submits.
    Script("click PlayerNameField\nkey Escape");
    EXPECT_EQ(Lines("save").size(), saved + 1);
    Script("key Shift+Tab\nkey Shift+Tab\nkey Shift+Tab");  // from Play, past Stats and the pencil
    ASSERT_EQ(Focused(), "PlayerNameField");
    Script("key Return\ntype Al\nkey Return");
    EXPECT_EQ(saves.PlayerSave.GetPlayerName(), u"Al");
}

TEST_F(FocusNavigationTest, LeftAndRightMoveAFocusedSlider) {
    StartGame();
    Session().SetDebugTools(true);
    Script("wait 0.5");
    engine::Object* track = Session().Scene().Find("TimeScaleSlider");
    ASSERT_NE(track, nullptr);
    auto& slider = *track->GetComponent<engine::ui::Slider>();
    for (int i = 0; i < 20 && Focused() != "TimeScaleSlider"; ++i) Script("key Tab");
    ASSERT_EQ(Focused(), "TimeScaleSlider");
    // A step a press, to the next whole step: from 1 on a range of 0 to 4, 1.2, then 0.8 and 0.4.
    const float step = slider.Step();
    const float before = slider.Value();
    Script("key Right");
    const float above = std::floor(before / step + 1e-4f) * step + step;
    EXPECT_NEAR(slider.Value(), above, 1e-4);
    Script("key Left\nkey Left");
    EXPECT_NEAR(slider.Value(), above - 2 * step, 1e-4);
    EXPECT_EQ(Focused(), "TimeScaleSlider") << "the focus stays on the slider";
}

}  // namespace
