// The settings screen as a player meets it: the gear on the menu opens it, every control is reached
// by name, each change is saved to settings.json at once and takes effect in the game (the traces
// show it), the settings come back at the next start, and a damaged file is kept aside. How to play
// opens only when asked and turns its cards by its buttons, a swipe and the arrows.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/core/Random.h"
#include "engine/platform/Text.h"
#include "engine/ui/GridLayout.h"
#include "engine/ui/Pointer.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/managers/GameSettings.h"
#include "game/managers/PlayerSaveFile.h"
#include "game/managers/PlayerStats.h"
#include "game/managers/SaveManager.h"
#include "game/scene/GameSession.h"
#include "game/ui/UISettings/UIHowToPlay.h"
#include "game/ui/UIWordProgress/UICategoryChip.h"
#include "scenarios/ScenarioSupport.h"
#include "support/SaveRecords.h"

namespace {

namespace fs = std::filesystem;
using tarvel::Managers::GameSettings;
using tarvel::Managers::PlayerSaveFile;
using tarvel::Managers::SaveManager;
using tarvel::SceneSetup::GameSession;
using testing_support::GameFixture;

class SettingsScreenTest : public GameFixture {
protected:
    /// The settings file as it is on disk.
    nlohmann::json SavedSettings() const {
        std::ifstream in(DataDir() / "settings.json");
        return in ? nlohmann::json::parse(in) : nlohmann::json::object();
    }
    /// The text of the label of the button (or the label) named `name`.
    std::u16string LabelOf(const std::string& name) {
        engine::Object* object = Session().Scene().Find(name, true);
        EXPECT_NE(object, nullptr) << name;
        if (!object)
            return {};
        if (engine::Object* label = object->FindChild("Label"))
            object = label;
        return object->GetComponent<engine::ui::Text>()->GetText();
    }
    /// Opens the settings from the menu, does `actions` and closes them again.
    void InSettings(const std::string& actions) {
        Script("click SettingsButton\nwait 0.4\n" + actions + "\nclick CloseSettingsButton\nwait 0.4");
    }
};

TEST_F(SettingsScreenTest, TheGearOpensTheSettingsOverTheMenuAndCloseTakesThemAway) {
    StartGame();
    Script("wait 5");
    EXPECT_EQ(Session().Showing(), GameSession::Screen::Menu) << "nothing opens by itself";
    EXPECT_TRUE(Lines("howToPlay").empty());
    Script("click SettingsButton\nwait 0.4");
    EXPECT_EQ(Session().Showing(), GameSession::Screen::Settings);
    // The menu's buttons lie under the shade: a touch on Play does not start a battle.
    EXPECT_FALSE(Session().Touch("PlayButton"));
    Script("click CloseSettingsButton\nwait 0.4");
    EXPECT_EQ(Session().Showing(), GameSession::Screen::Menu);
    EXPECT_TRUE(Session().Touch("PlayButton"));
    // Nothing changed, nothing written.
    EXPECT_FALSE(fs::exists(DataDir() / "settings.json"));
}

TEST_F(SettingsScreenTest, TheSoundControlsSetTheMixAtOnceAndTheMuteMarksEveryCue) {
    StartGame();
    InSettings(
        "set MasterVolumeSlider 0.8\nset MusicVolumeSlider 0.25\nset EffectsVolumeSlider 0\nclick "
        "MuteToggle");
    const nlohmann::json saved = SavedSettings();
    EXPECT_FLOAT_EQ(saved["masterVolume"].get<float>(), 0.8f);
    EXPECT_FLOAT_EQ(saved["musicVolume"].get<float>(), 0.25f);
    EXPECT_FLOAT_EQ(saved["effectsVolume"].get<float>(), 0.0f);
    EXPECT_EQ(saved["mute"], true);
    const engine::audio::Levels& levels = engine::audio::Audio::GetLevels();
    EXPECT_FLOAT_EQ(levels.master, 0.8f);
    EXPECT_FLOAT_EQ(levels.music, 0.25f);
    EXPECT_FLOAT_EQ(levels.effects, 0.0f);
    EXPECT_TRUE(levels.muted);

    const std::size_t from = TraceSize();
    Script("click PlayButton\nwait 8\npress e\nwait 2");
    const auto trace = Trace();
    int cues = 0;
    for (std::size_t i = from; i < trace.size(); ++i)
        if (trace[i]["kind"] == "sound") {
            ++cues;
            EXPECT_EQ(trace[i].value("muted", false), true) << trace[i].dump();
        }
    EXPECT_GT(cues, 3) << "the battle plays its cues, each muted";

    // Unmuted again, the cues sound.
    Script("click BackToMenuButton\nwait 1.5");
    InSettings("click MuteToggle");
    EXPECT_FALSE(engine::audio::Audio::GetLevels().muted);
    EXPECT_EQ(SavedSettings()["mute"], false);
}

TEST_F(SettingsScreenTest, TheWordLanguageGivesTheNextBattlesPackKeyboardAndOpponentNames) {
    StartGame();
    Script("click PlayButton\nwait 7");
    ASSERT_EQ(Lines("word").size(), 1u);
    EXPECT_NE(Session().KeyFor(u'q'), nullptr) << "an English battle first";
    Script("click BackToMenuButton\nwait 1.5");
    InSettings("click WordLanguageRussian");
    EXPECT_EQ(SavedSettings()["wordLanguage"], "Russian");

    Script("click PlayButton\nwait 7");
    const auto words = Lines("word");
    ASSERT_EQ(words.size(), 2u);
    const std::u16string word = engine::text::ToUtf16(words.back()["word"].get<std::string>());
    for (char16_t letter : word) EXPECT_GE(letter, u'а') << "a Russian word: " << words.back().dump();
    EXPECT_NE(Session().KeyFor(u'ж'), nullptr);
    EXPECT_EQ(Session().KeyFor(u'q'), nullptr);
    const auto opponents = Lines("opponent");
    ASSERT_EQ(opponents.size(), 2u);
    const std::u16string name = engine::text::ToUtf16(opponents.back()["name"].get<std::string>());
    EXPECT_TRUE(name[0] >= u'А' && name[0] <= u'я') << "a Cyrillic name: " << opponents.back().dump();
}

TEST_F(SettingsScreenTest, TheInterfaceLanguageTurnsTheScreensIntoRussianAndBackAndStaysForTheNextStart) {
    StartGame(testing_support::PackOptions(DataDir(), "English", {"cat"}));
    Script("wait 0.5");
    EXPECT_EQ(LabelOf("PlayButton"), u"Play");
    InSettings("click InterfaceLanguageRussian");
    EXPECT_EQ(SavedSettings()["interfaceLanguage"], "Russian");
    // What was on screen follows at once, and what the battle sets later comes in Russian.
    EXPECT_EQ(LabelOf("PlayButton"), u"Играть");
    EXPECT_EQ(LabelOf("CharactersButton"), u"Персонажи");
    EXPECT_EQ(LabelOf("PlayerLevel"), u"Уровень 1");
    Script("click PlayButton\nwait 7");
    EXPECT_EQ(LabelOf("BackToMenuButton"), u"Меню");
    EXPECT_EQ(
        Session().Scene().Find("TurnLabel")->FindChild("Text")->GetComponent<engine::ui::Text>()->GetText(),
        u"Ваш ход!");
    // The words, the opponent's name and the trace stay as they are.
    EXPECT_EQ(Lines("word").back()["word"], "cat");

    // A new start reads the setting.
    StartGame();
    Script("wait 0.5");
    EXPECT_EQ(LabelOf("PlayButton"), u"Играть");
    InSettings("click InterfaceLanguageEnglish");
    EXPECT_EQ(LabelOf("PlayButton"), u"Play");
}

TEST_F(SettingsScreenTest, ReducedMotionCutsTheCameraAndTheScreensWithoutChangingTheRulesTimings) {
    // The same battle twice, with and without reduced motion: the same events at the same times,
    // and with it each camera move is a cut, in place on the frame of its trigger.
    const auto battle = [this](bool reduced) {
        StartGame(testing_support::PackOptions(DataDir(), "English", {"cat"}));
        engine::Random::Seed(7);  // the same opponent both times
        if (reduced)
            InSettings("click ReducedMotionToggle");
        else
            Script("wait 0.8");
        const std::size_t from = TraceSize();
        const double start = testing_support::Now();
        Script("click PlayButton\nwait 8\npress c\nwait 2\npress a\nwait 2\npress t\nwait 6");
        std::vector<std::string> events;
        for (const auto& line : Trace())
            if (line["kind"] == "event" && line["t"].get<double>() >= start)
                events.push_back(line["name"].get<std::string>() + "@" +
                                 std::to_string(std::lround((line["t"].get<double>() - start) * 1000)));
        return std::make_pair(events, from);
    };
    const auto [plain, plainFrom] = battle(false);
    EXPECT_TRUE(Lines("cut").empty()) << "without the setting nothing is cut";
    const auto [reduced, reducedFrom] = battle(true);
    EXPECT_EQ(reduced, plain);
    std::size_t cameraCuts = 0;
    const auto trace = Trace();
    for (std::size_t i = reducedFrom; i < trace.size(); ++i)
        if (trace[i]["kind"] == "trigger" && trace[i]["on"] == "CameraRig") {
            // The cut follows its trigger within the frame the animator takes it.
            bool cut = false;
            for (std::size_t j = i + 1; j < trace.size() && !cut; ++j)
                cut = trace[j]["kind"] == "cut" && trace[j]["on"] == "CameraRig" &&
                      trace[j]["t"].get<double>() - trace[i]["t"].get<double>() < 0.05;
            EXPECT_TRUE(cut) << "no cut after " << trace[i].dump();
            cameraCuts += cut;
        }
    EXPECT_GE(cameraCuts, 2u);
}

TEST_F(SettingsScreenTest, EachToggleIsSavedAndTakesItsEffect) {
    // A key of a newer game survives the screen's writes.
    std::ofstream(DataDir() / "settings.json") << R"({"fromANewerGame": [1, 2]})";
    StartGame(testing_support::PackOptions(DataDir(), "English", {"cat"}));
    InSettings(
        "click HapticsToggle\nclick ShowCategoryToggle\nclick ResultExtrasToggle\nclick FullscreenToggle");
    const nlohmann::json saved = SavedSettings();
    for (const char* key : {"resultExtras", "fullscreen", "showCategory"}) EXPECT_EQ(saved[key], true) << key;
    EXPECT_EQ(saved["haptics"], false);
    EXPECT_EQ(saved["fromANewerGame"], nlohmann::json::array({1, 2}));
    // The window follows "fullscreen" from the trace's setting line and GameSettings::OnChanged.
    const auto settingLines = Lines("setting");
    ASSERT_EQ(settingLines.size(), 4u);
    EXPECT_EQ(settingLines[3]["key"], "fullscreen");
    EXPECT_EQ(settingLines[3]["value"], true);
    EXPECT_TRUE(tarvel::UI::UIWordProgress::UICategoryChip::Instance()->Shown());

    // No rumble with haptics off: the impacts of a miss are traced as off and reach no device.
    haptics.Clear();
    Script("click PlayButton\nwait 8\npress z\nwait 2");
    const auto impacts = Lines("haptic");
    ASSERT_FALSE(impacts.empty());
    for (const auto& impact : impacts) EXPECT_EQ(impact.value("off", false), true) << impact.dump();
    EXPECT_TRUE(haptics.Impacts().empty());
}

TEST_F(SettingsScreenTest, ADamagedSettingsFileIsKeptAsideAndTheGameStartsWithDefaults) {
    std::ofstream(DataDir() / "settings.json") << R"({"interfaceLanguage": "Russian", "mute": tr)";
    StartGame();
    Script("wait 0.5");
    EXPECT_EQ(LabelOf("PlayButton"), u"Play");
    EXPECT_FALSE(engine::audio::Audio::GetLevels().muted);
    int kept = 0;
    for (const auto& entry : fs::directory_iterator(DataDir()))
        kept += entry.path().filename().string().starts_with("settings.json.damaged-");
    EXPECT_EQ(kept, 1);
    EXPECT_FALSE(fs::exists(DataDir() / "settings.json"));
}

TEST_F(SettingsScreenTest, ResetAsksFirstThenStartsANewRecordAndSavesIt) {
    const PlayerSave record =
        testing_support::Record(14, u"Ann", {u"cat"}, u"Cat", {{u"Scout", true}, {u"Cat", true}});
    std::ofstream(DataDir() / "PlayerSave.save", std::ios::binary) << PlayerSaveFile::Encode(record);
    std::ofstream(DataDir() / "stats.json") << R"({"total": {"battles": 3, "wins": 2, "losses": 1}})";
    StartGame();
    ASSERT_EQ(tarvel::Managers::PlayerStats::Instance().Total().battles, 3);
    Script("click SettingsButton\nwait 0.4\nclick ResetProgressButton\nwait 0.4");
    EXPECT_EQ(Session().Showing(), GameSession::Screen::Confirm) << "Reset asks first";
    EXPECT_EQ(SaveManager::Instance().PlayerSave.GetPlayerExp(), 14);
    // Cancelled, nothing changes; the settings are still open under the question.
    Script("click CancelButton\nwait 0.4");
    EXPECT_EQ(Session().Showing(), GameSession::Screen::Settings);
    EXPECT_EQ(SaveManager::Instance().PlayerSave.GetPlayerExp(), 14);
    EXPECT_TRUE(Lines("event", "OnRecordReset").empty());
    Script("click ResetProgressButton\nwait 0.4\nclick ConfirmButton\nwait 0.5");
    EXPECT_EQ(Lines("event", "OnRecordReset").size(), 1u);
    const PlayerSave& reset = SaveManager::Instance().PlayerSave;
    EXPECT_EQ(reset.GetPlayerExp(), PlayerSave::NEW_PLAYER_EXP);
    EXPECT_TRUE(reset.CompletedWords.empty());
    ASSERT_TRUE(reset.StoredPlayerName().has_value());
    EXPECT_TRUE(reset.StoredPlayerName()->starts_with(u"Player#"));
    const PlayerSaveFile::ReadResult read = PlayerSaveFile::Read((DataDir() / "PlayerSave.save").string());
    ASSERT_EQ(read.outcome, PlayerSaveFile::Outcome::Read) << read.error;
    EXPECT_TRUE(read.save == reset) << "the new record is on disk";
    EXPECT_EQ(Lines("spawn").back()["template"], "Scout") << "the first character stands in the arena";
    EXPECT_EQ(LabelOf("PlayerLevel"), u"Level 1");
    EXPECT_EQ(tarvel::Managers::PlayerStats::Instance().Total().battles, 0) << "the stats are cleared";
}

TEST_F(SettingsScreenTest, ThePauseCardsSettingsOpenOverThePausedBattleAndEscapeClosesThem) {
    StartGame(testing_support::PackOptions(DataDir(), "English", {"cat"}));
    Script("click PlayButton\nwait 8\nclick PauseButton\nwait 0.4");
    ASSERT_EQ(Session().Showing(), GameSession::Screen::Pause);
    Script("click SettingsButton\nwait 0.4");
    EXPECT_EQ(Session().Showing(), GameSession::Screen::Settings);
    Session().Escape();
    Script("wait 0.4");
    EXPECT_EQ(Session().Showing(), GameSession::Screen::Pause);
    Script("click HowToPlayButton\nwait 0.1");
    EXPECT_EQ(Session().Showing(), GameSession::Screen::Pause)
        << "the menu's how to play lies under the battle";
}

TEST_F(SettingsScreenTest, HowToPlayOpensFromTheMenuAndTheSettingsAndTurnsItsCardsEveryWay) {
    StartGame();
    Script("wait 0.5\nclick HowToPlayButton\nwait 0.4");
    ASSERT_EQ(Session().Showing(), GameSession::Screen::HowToPlay);
    const auto card = [] { return tarvel::UI::UISettings::UIHowToPlay::Instance()->Card(); };
    EXPECT_EQ(card(), 0);
    EXPECT_FALSE(Session().CanPress("HowToPlayDoneButton")) << "Done waits for the last card";
    Script("click HowToPlayNextButton");
    EXPECT_EQ(card(), 1);
    // A swipe to the left turns on, to the right back; a tap on the cards turns nothing.
    engine::ui::LayoutPass(Session().Scene());
    engine::Object& cards = *Session().Scene().Find("Cards");
    const engine::ui::Rect rect = engine::ui::CanvasTransformOf(cards).Bounds(
        cards.GetComponent<engine::ui::RectTransform>()->WorldRect());
    const glm::vec2 right{rect.max.x - 60, rect.Center().y};
    const glm::vec2 left{rect.min.x + 60, rect.Center().y};
    engine::ui::Pointer::Down(Session().Scene(), right);
    engine::ui::Pointer::Move(Session().Scene(), left);
    engine::ui::Pointer::Up(Session().Scene(), left);
    EXPECT_EQ(card(), 2);
    EXPECT_TRUE(Session().CanPress("HowToPlayDoneButton"));
    EXPECT_FALSE(Session().CanPress("HowToPlayNextButton"));
    engine::ui::Pointer::Down(Session().Scene(), left);
    engine::ui::Pointer::Up(Session().Scene(), right);
    EXPECT_EQ(card(), 1);
    Script("click Cards");
    EXPECT_EQ(card(), 1);
    // The arrows, and no turning past either end.
    EXPECT_TRUE(Session().TurnHowToPlay(-1));
    EXPECT_TRUE(Session().TurnHowToPlay(-1));
    EXPECT_EQ(card(), 0);
    for (int i = 0; i < 4; ++i) Session().TurnHowToPlay(1);
    EXPECT_EQ(card(), 2);
    std::vector<int> shown;
    for (const auto& line : Lines("howToPlay")) shown.push_back(line["card"]);
    EXPECT_EQ(shown, (std::vector<int>{1, 2, 3, 2, 1, 2, 3}));
    Script("click HowToPlayDoneButton\nwait 0.4");
    EXPECT_EQ(Session().Showing(), GameSession::Screen::Menu);
    EXPECT_FALSE(Session().TurnHowToPlay(1));

    // From the settings, over them; Skip goes back to the settings.
    Script("click SettingsButton\nwait 0.4\nclick HowToPlayButton\nwait 0.4");
    EXPECT_EQ(Session().Showing(), GameSession::Screen::HowToPlay);
    EXPECT_EQ(card(), 0);
    Script("click HowToPlaySkipButton\nwait 0.4");
    EXPECT_EQ(Session().Showing(), GameSession::Screen::Settings);
}

TEST_F(SettingsScreenTest, ASliderIsSetByNameOnlyWhereAFingerCouldReachIt) {
    StartGame();
    Script("wait 0.5");
    // Under the closed screen's card nothing is active: no slider of that name.
    EXPECT_EQ(Session().SetSlider("MusicVolumeSlider", 0.5f).result,
              tarvel::SceneSetup::TouchOutcome::Result::NoTarget);
    Script("click SettingsButton\nwait 0.4");
    EXPECT_TRUE(Session().SetSlider("MusicVolumeSlider", 0.5f));
    EXPECT_FLOAT_EQ(engine::audio::Audio::GetLevels().music, 0.5f);
    // How to play over the settings takes the finger.
    Script("click HowToPlayButton\nwait 0.4");
    EXPECT_EQ(Session().SetSlider("MusicVolumeSlider", 1.0f).result,
              tarvel::SceneSetup::TouchOutcome::Result::Refused);
    EXPECT_FLOAT_EQ(engine::audio::Audio::GetLevels().music, 0.5f);
    EXPECT_FALSE(Lines("touch", "MusicVolumeSlider").empty());
    std::istringstream bad("set MusicVolumeSlider 1.5\n");
    EXPECT_THROW(app::ParseScript(bad, "s"), app::ScriptError);
    std::istringstream noValue("set MusicVolumeSlider\n");
    EXPECT_THROW(app::ParseScript(noValue, "s"), app::ScriptError);
}

}  // namespace
