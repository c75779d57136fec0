// The debug panel through the real scene: hidden unless asked for, the save reset button and what it
// leaves in memory, and the time scale slider that stops or speeds up every delayed call.

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/Time.h"
#include "engine/ui/Pointer.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "game/managers/PlayerSaveFile.h"
#include "game/managers/SaveManager.h"
#include "scenarios/ScenarioSupport.h"
#include "support/SaveRecords.h"

namespace {

using tarvel::Managers::PlayerSaveFile;
using tarvel::Managers::SaveManager;
using tarvel::SceneSetup::TouchOutcome;
using testing_support::GameFixture;
using testing_support::PackOptions;
using testing_support::Record;

class DebugToolsTest : public GameFixture {
protected:
    engine::ui::Slider& Slider() {
        return *Session().Scene().Find("TimeScaleSlider")->GetComponent<engine::ui::Slider>();
    }
    /// A touch on the slider a fraction of the way along it, as a finger would make.
    void TouchSliderAt(float fraction) {
        const engine::ui::Rect rect =
            Session().Scene().Find("TimeScaleSlider")->GetComponent<engine::ui::RectTransform>()->WorldRect();
        const glm::vec2 point{rect.min.x + fraction * rect.Size().x, rect.Center().y};
        ASSERT_NE(engine::ui::Pointer::Touch(Session().Scene(), point).widget, nullptr);
    }
    static bool SaveFileExists() { return std::filesystem::exists(SaveManager::SavePath()); }
    std::size_t Logged(const std::string& text) const {
        std::size_t count = 0;
        for (const auto& line : log.Lines()) count += line.text == text;
        return count;
    }
};

TEST_F(DebugToolsTest, ThePanelIsHiddenUntilAskedForAndToggles) {
    StartGame();
    EXPECT_FALSE(Session().DebugToolsShown());
    EXPECT_EQ(Session().Touch("ResetSaveButton").result, TouchOutcome::Result::NoTarget);
    Session().ToggleDebugTools();
    EXPECT_TRUE(Session().DebugToolsShown());
    EXPECT_TRUE(Session().Touch("ResetSaveButton"));
    Session().ToggleDebugTools();
    EXPECT_EQ(Session().Touch("TimeScaleSlider").result, TouchOutcome::Result::NoTarget);
}

TEST_F(DebugToolsTest, ResetDeletesTheFileOnceAndTheRecordInMemoryComesBackWithTheNextSave) {
    ASSERT_TRUE(PlayerSaveFile::Write(SaveManager::SavePath(), Record(23, u"Tester", {}, u"Scout", {})).Ok());
    StartGame(PackOptions(DataDir(), "English", {"ox"}));
    Session().SetDebugTools(true);

    Script("click ResetSaveButton");
    EXPECT_FALSE(SaveFileExists());
    EXPECT_EQ(Logged("Save cleared"), 1u);
    Script("click ResetSaveButton");
    EXPECT_EQ(Logged("Save cleared"), 1u) << "no file, nothing to clear";

    // The record in memory stays as it was: the next save writes it back, with the point won.
    Script("click PlayButton\nwait 6.5\npress o\nwait 1.25\npress x");
    ASSERT_TRUE(SaveFileExists());
    EXPECT_EQ(PlayerSaveFile::Read(SaveManager::SavePath()).save.GetPlayerExp(), 24);
}

TEST_F(DebugToolsTest, TheTimeScaleSliderRunsFromZeroToFourStartingAtOne) {
    StartGame();
    Session().SetDebugTools(true);
    EXPECT_EQ(Slider().MinValue(), 0.0f);
    EXPECT_EQ(Slider().MaxValue(), 4.0f);
    EXPECT_EQ(Slider().Value(), 1.0f);
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
    const struct { float at, scale; } cases[] = {{0.0f, 0.0f}, {0.5f, 2.0f}, {1.0f, 4.0f}, {0.125f, 0.5f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.at);
        TouchSliderAt(c.at);
        EXPECT_FLOAT_EQ(engine::Time::TimeScale(), c.scale);
    }
}

TEST_F(DebugToolsTest, TimeScaleZeroStopsTheDelayedCallsAndTwoDoublesTheirPace) {
    StartGame();
    Session().SetDebugTools(true);
    TouchSliderAt(0.0f);
    Script("click PlayButton\nwait 5");
    EXPECT_TRUE(Lines("trigger", "toGame").empty()) << "the 1.5 s call ran at time scale 0";
    EXPECT_TRUE(Lines("event", "OnNewWordCreated").empty());

    // Twice as fast: the 1.5 s of game time pass in 0.75 s of frames.
    TouchSliderAt(0.5f);
    Script("wait 0.7");
    EXPECT_TRUE(Lines("trigger", "toGame").empty());
    Script("wait 0.1");
    EXPECT_EQ(Lines("trigger", "toGame").size(), 1u);
    EXPECT_EQ(Lines("trigger", "toGame").front()["t"], 1.5);
}

}  // namespace
