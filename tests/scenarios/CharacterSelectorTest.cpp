// The character selector through the real scene, the trace and the save file: the tiles in unlock
// order with their locks, what tapping a locked and an unlocked tile does, what Close and Apply save,
// the character it puts into the arena when the game starts, and many showings in one run.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/platform/Text.h"
#include "engine/ui/Text.h"
#include "game/managers/PlayerSaveFile.h"
#include "game/managers/SaveManager.h"
#include "game/managers/SaveUtils.h"
#include "game/scene/GameSession.h"
#include "game/ui/UICharacterSelector/UICharacterSelectorView.h"
#include "scenarios/ScenarioSupport.h"
#include "support/SaveRecords.h"

namespace {

using tarvel::Managers::PlayerSaveFile;
using tarvel::Managers::SaveManager;
using tarvel::SceneSetup::GameSession;
using tarvel::UI::UICharacterSelector::ElementState;
using tarvel::UI::UICharacterSelector::UICharacterSelectorElement;
using testing_support::GameFixture;
using testing_support::Record;
using Strings = std::vector<std::string>;

/// The shipped catalogue in order of unlock level, with those levels.
const Strings kCharacters = {"Scout", "Cat", "Frog", "Penguin", "Astronaut", "Ninja", "Knight", "Wizard"};
const std::vector<int> kLevels = {1, 2, 3, 4, 5, 6, 8, 10};

class CharacterSelectorTest : public GameFixture {
protected:
    /// Writes a record with `exp` points and `selected` as the selection, then starts the game.
    void StartWith(int exp, std::optional<std::u16string> selected) {
        ASSERT_TRUE(PlayerSaveFile::Write(SaveManager::SavePath(),
                                          Record(exp, u"Tester", {}, std::move(selected), {}))
                        .Ok());
        StartGame();
    }
    /// Opens the selector and waits out the slide.
    void OpenSelector() {
        Script("click CharactersButton\nwait 0.5");
        ASSERT_EQ(Session().Showing(), GameSession::Screen::Selector);
    }

    engine::Object& Tile(const std::string& character) {
        engine::Object* tile = Session().Scene().Find("Tile_" + character);
        EXPECT_NE(tile, nullptr) << character;
        return *tile;
    }
    ElementState State(const std::string& character) {
        return Tile(character).GetComponent<UICharacterSelectorElement>()->CurrentState();
    }
    /// What the tile shows of its state: whether the background, the lock and the selected mark are
    /// on screen.
    Strings Marks(const std::string& character) {
        engine::Object& state = *Tile(character).FindChild("State");
        Strings shown;
        if (state.ActiveInHierarchy())
            shown.push_back("background");
        if (state.FindChild("LockedMark")->ActiveInHierarchy())
            shown.push_back("lock");
        if (state.FindChild("SelectedMark")->ActiveInHierarchy())
            shown.push_back("selected");
        return shown;
    }
    /// The tiles' characters in the grid's order.
    Strings TileOrder() {
        Strings names;
        engine::Object& grid = *Session().Scene().Find("SelectorScreen")->FindChild("Grid");
        for (const engine::Object* tile : grid.Children())
            if (tile->ActiveSelf())
                names.push_back(tile->Name().substr(std::string("Tile_").size()));
        return names;
    }
    std::string ApplyText() {
        return engine::text::ToUtf8(Session()
                                        .Scene()
                                        .Find("ApplyButton")
                                        ->FindChild("Label")
                                        ->GetComponent<engine::ui::Text>()
                                        ->GetText());
    }
    /// The selection the save file holds.
    std::optional<std::u16string> SavedSelection() const {
        return PlayerSaveFile::Read(SaveManager::SavePath()).save.StoredCharacterSelected();
    }
    /// Player spawns traced since `from`, by template.
    Strings PlayerSpawns(std::size_t from = 0) const {
        Strings templates;
        const auto lines = Trace();
        for (std::size_t i = from; i < lines.size(); ++i)
            if (lines[i]["kind"] == "spawn" && lines[i]["side"] == "Player")
                templates.push_back(lines[i]["template"]);
        return templates;
    }
    std::size_t Saves(std::size_t from = 0) const {
        std::size_t count = 0;
        const auto lines = Trace();
        for (std::size_t i = from; i < lines.size(); ++i) count += lines[i]["kind"] == "save";
        return count;
    }
};

// A table of players: the tiles up to their level are open, the rest locked.
class SelectorLevelTest : public CharacterSelectorTest, public ::testing::WithParamInterface<int> {};

TEST_P(SelectorLevelTest, TilesStandInUnlockOrderAndLockAboveThePlayersLevel) {
    const int level = GetParam();
    StartWith(level * 5, u"Scout");
    OpenSelector();
    EXPECT_EQ(TileOrder(), kCharacters);
    for (std::size_t i = 0; i < kCharacters.size(); ++i) {
        SCOPED_TRACE(kCharacters[i]);
        const ElementState expected = kCharacters[i] == "Scout" ? ElementState::Selected
                                      : kLevels[i] > level      ? ElementState::Locked
                                                                : ElementState::Unlocked;
        EXPECT_EQ(State(kCharacters[i]), expected);
    }
    // A locked tile names the level that opens it.
    const auto* levelText = Tile("Wizard").FindChild("State")->FindChild("LockedMark")->FindChild("Level");
    EXPECT_EQ(levelText->GetComponent<engine::ui::Text>()->GetText(), u"Level 10");
}

INSTANTIATE_TEST_SUITE_P(Levels, SelectorLevelTest, ::testing::Values(1, 2, 5, 10),
                         [](const auto& param) { return "level" + std::to_string(param.param); });

TEST_F(CharacterSelectorTest, EachStateShowsItsOwnMarksAndNoOther) {
    StartWith(10, u"Scout");  // level 2: Scout selected, Cat open, Frog locked
    OpenSelector();
    EXPECT_EQ(Marks("Scout"), (Strings{"background", "selected"}));
    EXPECT_EQ(Marks("Cat"), Strings{});
    EXPECT_EQ(Marks("Frog"), (Strings{"background", "lock"}));

    // The selection moves: the old tile keeps no mark of it.
    Script("click Tile_Cat");
    EXPECT_EQ(Marks("Scout"), Strings{});
    EXPECT_EQ(Marks("Cat"), (Strings{"background", "selected"}));
}

TEST_F(CharacterSelectorTest, TappingALockedTileAsksForItsLevelAndKeepsTheSelection) {
    StartWith(10, u"Cat");
    OpenSelector();
    EXPECT_EQ(ApplyText(), "Select");
    const std::size_t before = Trace().size();
    Script("click Tile_Frog");
    EXPECT_EQ(ApplyText(), "Reach 3 level");
    EXPECT_EQ(State("Frog"), ElementState::Locked);
    EXPECT_EQ(State("Cat"), ElementState::Selected);
    EXPECT_TRUE(PlayerSpawns(before).empty()) << "a locked character came into the arena";

    // Apply cannot be pressed now; Close saves the selection that stayed.
    const auto apply = Session().Touch("ApplyButton");
    EXPECT_EQ(apply.result, tarvel::SceneSetup::TouchOutcome::Result::Refused);
    EXPECT_EQ(apply.reason, "'ApplyButton' is not pressable");
    Script("click CloseSelectorButton\nwait 0.5");
    EXPECT_EQ(Session().Showing(), GameSession::Screen::Menu);
    EXPECT_EQ(SavedSelection(), u"Cat");

    // The Apply button keeps asking until another tile is tapped, over a new showing too.
    OpenSelector();
    EXPECT_EQ(ApplyText(), "Reach 3 level");
    Script("click Tile_Cat");
    EXPECT_EQ(ApplyText(), "Select");
    EXPECT_TRUE(Session().Touch("ApplyButton"));
}

// Close and Apply alike.
class SelectorLeaveTest : public CharacterSelectorTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(SelectorLeaveTest, TappingAnOpenTileChangesTheArenaAtOnceAndLeavingSavesIt) {
    StartWith(15, u"Scout");
    OpenSelector();
    const std::size_t before = Trace().size();
    Script("click Tile_Frog");
    EXPECT_EQ(PlayerSpawns(before), Strings{"Frog"}) << "the character changes before any save";
    EXPECT_EQ(Saves(before), 0u);
    EXPECT_EQ(SavedSelection(), u"Scout");

    Script(std::string("click ") + GetParam() + "\nwait 0.5");
    EXPECT_EQ(Session().Showing(), GameSession::Screen::Menu);
    EXPECT_EQ(Lines("trigger", "hideCharacterSelector").size(), 1u);
    EXPECT_EQ(Saves(before), 1u);
    EXPECT_EQ(SavedSelection(), u"Frog");

    // The next battle brings the new character along.
    const std::size_t battle = Trace().size();
    Script("click PlayButton\nwait 4");
    EXPECT_EQ(PlayerSpawns(battle), Strings{"Frog"});
}

INSTANTIATE_TEST_SUITE_P(Buttons, SelectorLeaveTest, ::testing::Values("CloseSelectorButton", "ApplyButton"),
                         [](const auto& param) { return std::string(param.param); });

TEST_F(CharacterSelectorTest, EscapeLeavesTheSelectorAsCloseDoes) {
    StartWith(15, u"Scout");
    OpenSelector();
    Script("click Tile_Cat");
    EXPECT_TRUE(Session().Back());
    EXPECT_EQ(SavedSelection(), u"Cat");
    Script("wait 0.5");
    EXPECT_EQ(Session().Showing(), GameSession::Screen::Menu);
}

TEST_F(CharacterSelectorTest, TheGameStartsWithTheSavedCharacterInTheArena) {
    // Before any touch: the selector's first frame puts the saved character in, even one that the
    // player's level no longer opens, and saves nothing.
    StartWith(5, u"Wizard");
    EXPECT_EQ(PlayerSpawns(), Strings{"Wizard"});
    EXPECT_EQ(Lines("spawn").front()["t"], 0.0);
    EXPECT_EQ(Saves(), 0u);
    OpenSelector();
    EXPECT_EQ(State("Wizard"), ElementState::Selected);
    EXPECT_EQ(Marks("Wizard"), (Strings{"background", "selected"}));
}

// A new player (no save file) and a record whose selection was emptied alike.
class EmptySelectionTest : public CharacterSelectorTest, public ::testing::WithParamInterface<bool> {};

TEST_P(EmptySelectionTest, TakesTheFirstOpenCharacterAndSavesItAtOnce) {
    if (GetParam())
        StartGame();
    else
        StartWith(20, u"");
    EXPECT_EQ(PlayerSpawns(), Strings{"Scout"});
    ASSERT_EQ(Saves(), 1u);
    EXPECT_EQ(Lines("save").front()["t"], 0.0);
    EXPECT_EQ(SavedSelection(), u"Scout");
    OpenSelector();
    EXPECT_EQ(State("Scout"), ElementState::Selected);
    EXPECT_EQ(Saves(), 1u) << "a selection in place is not saved again";
}

INSTANTIATE_TEST_SUITE_P(Records, EmptySelectionTest, ::testing::Bool(),
                         [](const auto& param) { return param.param ? "NewPlayer" : "EmptiedSelection"; });

TEST_F(CharacterSelectorTest, ASelectionOfNoKnownCharacterMarksNoTileAndIsKeptByClose) {
    StartWith(10, u"Dragon");
    EXPECT_TRUE(PlayerSpawns().empty());
    OpenSelector();
    for (const std::string& character : kCharacters) EXPECT_NE(State(character), ElementState::Selected);
    Script("click CloseSelectorButton");
    EXPECT_EQ(SavedSelection(), u"Dragon");
}

TEST_F(CharacterSelectorTest, ManyShowingsRebuildTheTilesAndEachCloseSavesOnce) {
    StartWith(5, u"Scout");
    for (int showing = 0; showing < 3; ++showing) {
        SCOPED_TRACE("showing " + std::to_string(showing));
        const std::size_t before = Trace().size();
        OpenSelector();
        EXPECT_EQ(TileOrder(), kCharacters) << "old tiles left in the grid";
        // Every showing puts the selected character into the arena again.
        EXPECT_EQ(PlayerSpawns(before), Strings{"Scout"});
        Script("click CloseSelectorButton\nwait 0.5");
        EXPECT_EQ(Saves(before), 1u);
    }

    // A level won between two showings opens its tile at the next one.
    EXPECT_EQ(State("Cat"), ElementState::Locked);
    tarvel::Utils::SaveUtils::AddLevel();
    OpenSelector();
    EXPECT_EQ(State("Cat"), ElementState::Unlocked);
    EXPECT_EQ(State("Frog"), ElementState::Locked);
}

}  // namespace
