// The word row in the real scene: one cell per character, hits open cells, the reveal after a battle
// lost on hearts paints the unfound letters red; and the colour-by-tag and text widgets it builds on.

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/platform/Text.h"
#include "game/managers/SaveManager.h"
#include "game/managers/TurnsManager.h"
#include "game/ui/UIKeyboard/UIKeyboard.h"
#include "game/ui/UIWordProgress/UIWordProgress.h"
#include "game/ui/UIutils/UIutils.h"
#include "support/GameFixture.h"

namespace {

using engine::ui::Color;
using tarvel::Managers::TurnsManager;
using tarvel::UI::UIKeyboard::UIKeyboard;
using tarvel::UI::UIWordProgress::UIKeyContainer;
using tarvel::UI::UIWordProgress::UIWordProgress;

// The reveal colour, compared exactly with cell colours, so all four channels, alpha included,
// must match what the row sets.
const Color RED{1.0f, 0.0f, 0.0f, 1.0f};

// Takes a single UTF-16 unit, so it suits only characters that fit in 16 bits; a letter such as ё
// comes back as two bytes.
std::string Utf8(char16_t letter) {
    return engine::text::ToUtf8(std::u16string(1, letter));
}

// Each test starts a game on its own word pack, drives it by script lines or direct calls, then
// checks the row two ways: through the live cell objects and through the recorded trace. Helpers
// that count trace lines take a starting index, which a test gets from TraceSize() just before the
// action it measures.
class WordRowTest : public testing_support::GameFixture {
protected:
    /// The scene with a pack of our own words (each hinted "hint of WORD" unless `hint` is given).
    void StartWith(const std::vector<std::string>& words, const std::string& hint = "", int playerExp = 5,
                   std::uint64_t seed = 11) {
        // The seed, the pack file and the saved experience are all set before StartGame, so that
        // start-up already runs with them.
        engine::Random::Seed(seed);
        nlohmann::json pack{{"Language", "English"}, {"Words", words}, {"Hints", nlohmann::json::array()}};
        // Hints run parallel to Words: the hint at an index belongs to the word at the same index,
        // so exactly one is pushed per word, in the same order.
        for (const auto& word : words) pack["Hints"].push_back(hint.empty() ? "hint of " + word : hint);
        const auto path = DataDir() / "pack.json";
        // The stream is a temporary, destroyed at the end of this statement, so the file is
        // flushed and closed before the game is told to read it.
        std::ofstream(path) << pack.dump();
        tarvel::Managers::SaveManager::Instance().PlayerSave.SetPlayerExp(playerExp);
        tarvel::SceneSetup::SceneOptions options;
        options.packFile = path.string();
        StartGame(options);
    }

    // Dereferences the instance unchecked, so it may be called only once StartWith has brought the
    // scene up.
    static UIWordProgress& Row() { return *UIWordProgress::Instance(); }
    static std::vector<UIKeyContainer*> Cells() {
        // A snapshot of raw pointers in row order. It owns nothing and goes stale when the row
        // gets a new word, so tests call Cells() again after each change of word.
        std::vector<UIKeyContainer*> cells;
        for (const auto& cell : Row().Cells()) cells.push_back(cell.Get());
        return cells;
    }
    static std::u16string RowText() {
        std::u16string text;
        for (UIKeyContainer* cell : Cells()) text.push_back(cell->Key);
        return text;
    }
    /// Open as the game means it and as it shows it: the flag, and the cell's "Open" state.
    static bool Shown(const UIKeyContainer& cell) { return cell._animator->CurrentState() == "Open"; }

    std::size_t OpenTriggersSince(std::size_t fromLine) const {
        const auto lines = Trace();
        std::size_t count = 0;
        for (std::size_t i = fromLine; i < lines.size(); ++i)
            if (lines[i]["kind"] == "trigger" && lines[i]["name"] == "Open" && lines[i]["on"] == "Cell")
                ++count;
        return count;
    }

    /// Runs frames until the player may touch a key; false if the battle ended first.
    bool WaitForThePlayersMoment() {
        // At 1/60 s a frame, the limit of 3600 frames is one minute of game time, which keeps a
        // stalled battle from hanging the run. Reaching it also gives false, so callers confirm
        // how the battle ended from the traced events.
        for (int frame = 0; frame < 60 * 60; ++frame) {
            // The end of the battle is checked before the right to press, so a finished battle
            // gives false whatever the session says.
            if (TurnsManager::Instance().GameCompleted)
                return false;
            if (Session().PlayerMayPress())
                return true;
            Game().Frame();
        }
        return false;
    }

    /// Plays a battle in which the player finds `found` and then presses only letters that are not in
    /// the word, until the battle ends; the opponent plays as it likes.
    void PlayFindingOnly(const std::u16string& found) {
        const std::u16string& word = UIKeyboard::Instance()->ThisWord;
        for (char16_t letter : found) {
            // A failed ASSERT leaves only this helper, not the test that called it; the tests' own
            // checks of the ending events then stop them.
            ASSERT_TRUE(WaitForThePlayersMoment());
            ASSERT_TRUE(Game().Press(Utf8(letter)));
        }
        while (WaitForThePlayersMoment()) {
            // Zero stands for "no key found". The keys are searched afresh for every press,
            // because the set of pressable keys changes as the battle goes on.
            char16_t miss = 0;
            for (const auto& key : UIKeyboard::Instance()->Keys())
                if (key && key->Pressable() && word.find(key->_key()) == std::u16string::npos) {
                    miss = key->_key();
                    break;
                }
            ASSERT_NE(miss, 0) << "no wrong letter left to press";
            ASSERT_TRUE(Game().Press(Utf8(miss)));
        }
        // Runs on a little after the end, so that callers look at the row once the reveal has had
        // time to happen.
        Game().Wait(1);
    }

    /// The letters judged as hits so far, by either side.
    std::set<char16_t> FoundLetters() const {
        // A set, since only membership matters when cells are sorted into found and unfound. The
        // opponent's hits count too: letters it found must keep their ink just like the player's.
        std::set<char16_t> found;
        for (const auto& line : Lines("judge"))
            if (line["hit"].get<bool>())
                found.insert(engine::text::ToUtf16(line["letter"].get<std::string>())[0]);
        return found;
    }
};

TEST_F(WordRowTest, EveryCharacterGetsAClosedCellAndAHitOpensAllCellsOfItsLetter) {
    StartWith({"banana"});
    Script("click PlayButton\nwait 7");
    EXPECT_EQ(RowText(), u"banana");
    EXPECT_EQ(Row()._content->Children().size(), 6u);
    EXPECT_EQ(Row()._hint->Text(), u"hint of banana");
    for (UIKeyContainer* cell : Cells()) {
        EXPECT_EQ(cell->_text->GetText(), std::u16string(1, cell->Key))
            << "a cell holds its letter while closed";
        EXPECT_FALSE(cell->Opened);
        EXPECT_FALSE(Shown(*cell));
    }

    // Taken before the press, so that only triggers caused by this hit are counted.
    const std::size_t mark = TraceSize();
    Script("press a\nwait 0.1");
    const auto cells = Cells();
    // In "banana" the letter a sits at indexes 1, 3 and 5, so one press must open three cells and
    // fire three Open triggers.
    const bool expected[] = {false, true, false, true, false, true};
    for (std::size_t i = 0; i < cells.size(); ++i) {
        EXPECT_EQ(cells[i]->Opened, expected[i]) << "cell " << i + 1;
        EXPECT_EQ(Shown(*cells[i]), expected[i]) << "cell " << i + 1;
    }
    EXPECT_EQ(OpenTriggersSince(mark), 3u);
}

TEST_F(WordRowTest, WordFoundLetterByLetterOpensEveryCellAndPaintsNothingRed) {
    StartWith({"banana"});
    Script("click PlayButton\nwait 7");
    const Color ink = Cells()[0]->_text->GetColor();
    // Three presses cover all six cells: n opens two, b one and a three.
    Script("press n\nwait 1.5\npress b\nwait 1.5\npress a\nwait 1");
    ASSERT_EQ(Lines("event", "OnPlayerWin").size(), 1u);
    EXPECT_TRUE(Lines("event", "OnHealthEnded").empty());
    for (UIKeyContainer* cell : Cells()) {
        EXPECT_TRUE(cell->Opened && Shown(*cell));
        EXPECT_EQ(cell->_text->GetColor(), ink) << "a found letter keeps its colour";
    }
}

TEST_F(WordRowTest, BattleLostOnHeartsRevealsTheUnfoundLettersInRed) {
    // Eleven distinct letters against a weak opponent: the player's seven misses come first.
    StartWith({"thunderbolts"}, "", 3);
    Script("click PlayButton\nwait 2");
    const Color ink = Cells()[0]->_text->GetColor();
    // If the normal ink were red as well, the colour checks below could not tell found letters
    // from revealed ones.
    ASSERT_NE(ink, RED);
    const std::size_t mark = TraceSize();
    // The letter t stands at both ends of the word's stem, at indexes 0 and 10, so this one hit
    // opens two of the twelve cells before the misses begin.
    PlayFindingOnly(u"t");

    // The battle could also end with the opponent completing the word, which would leave nothing
    // to reveal, so the ending is pinned down before the cells are examined.
    ASSERT_EQ(Lines("event", "OnHealthEnded").size(), 1u) << "the battle must end on hearts";
    ASSERT_EQ(Lines("event", "OnEnemyWin").size(), 1u);
    const std::set<char16_t> found = FoundLetters();
    ASSERT_TRUE(found.count(u't'));
    int red = 0;
    for (UIKeyContainer* cell : Cells()) {
        SCOPED_TRACE("cell " + Utf8(cell->Key));
        EXPECT_TRUE(cell->Opened);
        EXPECT_TRUE(Shown(*cell));
        if (found.count(cell->Key)) {
            EXPECT_EQ(cell->_text->GetColor(), ink);
        } else {
            EXPECT_EQ(cell->_text->GetColor(), RED);
            ++red;
        }
    }
    EXPECT_GT(red, 0);
    // The mark precedes the first press, so hits and reveal are counted together: twelve cells
    // must give exactly twelve triggers.
    EXPECT_EQ(OpenTriggersSince(mark), Cells().size())
        << "every cell opens once: found cells are not opened again";
}

TEST_F(WordRowTest, NextBattleReplacesEveryOldCellAndReplaysTheHint) {
    StartWith({"thunderbolts", "cat"}, "same hint", 3);
    Script("click PlayButton\nwait 2");
    const Color ink = Cells()[0]->_text->GetColor();
    // With nothing to find, the player only misses, which drives the battle towards a loss on
    // hearts.
    PlayFindingOnly(u"");
    ASSERT_EQ(Lines("event", "OnHealthEnded").size(), 1u) << "the first battle must end on hearts";
    // Kept only to compare addresses later. These cells may be gone after the next battle starts,
    // so the pointers must not be dereferenced from then on.
    const std::vector<UIKeyContainer*> oldCells = Cells();

    Script("wait 6\nnext\nwait 0.1");
    EXPECT_EQ(RowText(), u"cat");
    EXPECT_EQ(Row()._content->Children().size(), 3u) << "the old cells, red ones too, are gone";
    for (UIKeyContainer* cell : Cells()) {
        EXPECT_FALSE(cell->Opened);
        EXPECT_FALSE(Shown(*cell));
        EXPECT_EQ(cell->_text->GetColor(), ink);
        for (UIKeyContainer* old : oldCells) EXPECT_NE(cell, old);
    }
    EXPECT_EQ(Row()._hint->Text(), u"same hint");
    std::size_t hintNew = 0;
    // Counts over the whole trace, from the first battle on, hence two: one New for each battle.
    // Other objects may have a trigger of that name, so the target is checked too.
    for (const auto& line : Lines("trigger", "New")) hintNew += line["on"] == "Hint" ? 1 : 0;
    EXPECT_EQ(hintNew, 2u) << "the hint plays New at every battle, same text or not";
}

TEST_F(WordRowTest, SpaceAndHyphenCellsOpenOnlyByTheReveal) {
    // Packs refuse such words, so the row gets one straight from code, as it would from another pack.
    StartWith({"cat"});
    Script("click PlayButton\nwait 2");
    Row().InstantiateNewWord(u"x-ray it", u"a ray");
    Game().Frame();
    ASSERT_EQ(RowText(), u"x-ray it");
    const Color ink = Cells()[0]->_text->GetColor();
    // Tries every letter the keyboard offers. That opens the six letters of "x-ray it" and leaves
    // the hyphen and the space closed.
    for (char16_t letter : UIKeyboard::Instance()->Alphabet()) Row().UnlockKeys(letter);
    Game().Frame();
    for (UIKeyContainer* cell : Cells()) {
        const bool letter = cell->Key != u'-' && cell->Key != u' ';
        EXPECT_EQ(cell->Opened, letter) << "'" << Utf8(cell->Key) << "'";
        EXPECT_EQ(Shown(*cell), letter) << "'" << Utf8(cell->Key) << "'";
    }

    const std::size_t mark = TraceSize();
    Row().OpenWord();
    Row().OpenWord();  // a second reveal changes nothing
    Game().Frame();
    // Only the hyphen and the space were still closed, so two calls of OpenWord give two triggers
    // in total; the six open letters are neither triggered again nor repainted.
    EXPECT_EQ(OpenTriggersSince(mark), 2u);
    for (UIKeyContainer* cell : Cells()) {
        const bool letter = cell->Key != u'-' && cell->Key != u' ';
        EXPECT_TRUE(cell->Opened && Shown(*cell));
        EXPECT_EQ(cell->_text->GetColor(), letter ? ink : RED) << "'" << Utf8(cell->Key) << "'";
    }
}

// ---- Colour by tag, on the widgets of the real scene.

TEST_F(WordRowTest, ColourTagsCompareCaseSensitively) {
    StartWith({"cat"});
    Script("click PlayButton\nwait 2");
    engine::Object* key = Game().Scene().Find("Key_a");
    ASSERT_NE(key, nullptr);
    auto* keyColors = key->GetComponent<tarvel::UI::UIutils::UIImageColorKeyDep>();
    engine::Object* turnLabel = Game().Scene().Find("TurnLabel");
    ASSERT_NE(turnLabel, nullptr);
    auto* labelColors = turnLabel->GetComponent<tarvel::UI::UIutils::UITextColorKeyDep>();
    ASSERT_TRUE(keyColors && labelColors);

    const Color keyBefore = keyColors->_image->GetColor();
    // Cleared so that the message found below can only come from the call under test.
    log.Clear();
    // Differs from the listed tag "hit" only in its capital. An unknown tag is reported at Info
    // level and leaves the colour alone.
    keyColors->SetColorFromTag("Hit");
    EXPECT_TRUE(log.Has(engine::LogLevel::Info, "Tag 'Hit' was not found!"));
    EXPECT_EQ(keyColors->_image->GetColor(), keyBefore);
    keyColors->SetColorFromTag("hit");
    EXPECT_NE(keyColors->_image->GetColor(), keyBefore) << "the listed tag colours the key";

    const Color labelBefore = labelColors->_text->GetColor();
    log.Clear();
    labelColors->SetColorFromTag("ENEMY");
    EXPECT_TRUE(log.Has(engine::LogLevel::Info, "Tag 'ENEMY' was not found!"));
    EXPECT_FALSE(log.HasFragment(engine::LogLevel::Error, "Tag"));
    EXPECT_EQ(labelColors->_text->GetColor(), labelBefore);
    labelColors->SetColorFromTag("enemy");
    EXPECT_NE(labelColors->_text->GetColor(), labelBefore);
}

TEST_F(WordRowTest, EmptyColourListLogsAndLeavesTheColour) {
    StartWith({"cat"});
    engine::Object& object = Game().Scene().CreateObject("Swatch");
    auto& image = object.AddComponent<engine::ui::Image>();
    image.SetColor({0.1f, 0.2f, 0.3f, 1.0f});
    auto& colors = object.AddComponent<tarvel::UI::UIutils::UIImageColorKeyDep>();
    // The list exists but is empty, which is a different case from a null pointer: the lookup runs
    // and finds no tag.
    colors._colors = std::make_shared<const std::vector<tarvel::Scriptable::CustomColor>>();
    colors._image = image;
    log.Clear();
    colors.SetColorFromTag("hit");
    EXPECT_TRUE(log.Has(engine::LogLevel::Info, "Tag 'hit' was not found!"));
    EXPECT_EQ(image.GetColor(), Color(0.1f, 0.2f, 0.3f, 1.0f));
}

TEST_F(WordRowTest, FadeStepTakesAFrameTimesSpeedOffTheAlphaOnly) {
    StartWith({"cat"});
    Game().Frame();  // a frame of 1/60 s
    auto& hint = *Row()._hint;
    // The step scales the alpha rather than subtracting from it: the new alpha is alpha * (1 -
    // speed / 60), with the fraction held between 0 and 1. Speed 30 gives 0.8 * 0.5 = 0.4 and
    // speed 15 gives 0.8 * 0.75 = 0.6. Speed 600 is held at 1 and ends at 0, not below; speed -5
    // is held at 0 and changes nothing.
    const struct {
        float speed;
        float alpha;
    } cases[] = {{0.0f, 0.8f}, {30.0f, 0.4f}, {15.0f, 0.6f}, {60.0f, 0.0f}, {600.0f, 0.0f}, {-5.0f, 0.8f}};
    for (const auto& c : cases) {
        // Reset for every case, since each step starts from the current alpha and the cases would
        // otherwise build on each other.
        hint.SetColor({0.2f, 0.4f, 0.6f, 0.8f});
        hint.LerpToTransparent(c.speed);
        const Color after = hint._text->GetColor();
        EXPECT_FLOAT_EQ(after.r, 0.2f);
        EXPECT_FLOAT_EQ(after.g, 0.4f);
        EXPECT_FLOAT_EQ(after.b, 0.6f);
        EXPECT_NEAR(after.a, c.alpha, 1e-5) << "speed " << c.speed;
    }
}

}  // namespace
