// A name of a million characters, imported with `word-duel save import` as a player might, then the
// window front end on SDL's offscreen driver: the menu shows it, the player adds a letter to it, and a
// battle begins under it; the record keeps the whole name and the letter.

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>

#include "app/WindowFrontEnd.h"
#include "game/managers/PlayerSaveFile.h"
#include "game/managers/SaveManager.h"
#include "support/GameFixture.h"
#include "support/OffscreenWindow.h"
#include "support/WordDuelProcess.h"

namespace {

class WindowLongNameTest : public testing_support::GameFixture {
protected:
    void TearDown() override {
        game.reset();
        GameFixture::TearDown();
    }
    void Play(const std::string& text) {
        std::istringstream in(text);
        game->Run(app::ParseScript(in, "test script"), "test script");
    }

    std::optional<tarvel::SceneSetup::SceneContent> content;
    std::unique_ptr<app::WindowGame> game;
};

TEST_F(WindowLongNameTest, AMillionCharacterNameReachesABattleAndTakesTyping) {
    const std::string name(1'000'000, 'a');
    const testing_support::Finished imported = testing_support::WordDuelProcess(DataDir()).Run(
        {"save", "import", "-", "--data-dir", DataDir().string()},
        nlohmann::json{{"exp", 9}, {"name", name}}.dump());
    ASSERT_EQ(imported.exitCode, 0) << imported.err;

    content = tarvel::SceneSetup::LoadSceneContent({});
    game = std::make_unique<app::WindowGame>(*content, testing_support::OffscreenWindow());
    // The second touch on the field ends its whole-text selection: the letter goes at the end.
    Play("wait 1\nclick PlayerNameField\nclick PlayerNameField\ntype b\nwait 0.5\nclick PlayButton\nwait 4");
    EXPECT_EQ(Lines("word").size(), 1u) << "a word was dealt";
    const auto read = tarvel::Managers::PlayerSaveFile::Read(tarvel::Managers::SaveManager::SavePath());
    const std::u16string saved = read.save.StoredPlayerName().value_or(u"");
    EXPECT_EQ(saved.size(), name.size() + 1);
    EXPECT_EQ(saved.find_first_not_of(u'a'), name.size()) << "the name whole, and the letter after it";
}

}  // namespace
