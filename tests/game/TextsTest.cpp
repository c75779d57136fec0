// The interface's texts: both languages' files hold every text the game shows and no other, each
// with the same fields; a file that breaks a rule stops the start naming the file, the key and the
// rule; the lookup answers in the language in force and tells its subscribers when it changes.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/Bind.h"
#include "engine/platform/Text.h"
#include "game/scene/GameScene.h"
#include "game/scriptable/Texts.h"
#include "support/ContentFiles.h"

namespace {

using tarvel::Scriptable::InterfaceLanguage;
using tarvel::Scriptable::TextBook;
using tarvel::Scriptable::Texts;

// Checks the shipped pair of language files through TextBook::Load, then writes pairs with one
// fault into the test's own folder and compares the error text, and last installs a book in Texts
// to try lookups and language changes. TextBook answers for a language passed in, while Texts is
// static and keeps the book, the language and the subscribers between calls, so the order of calls
// in that last test matters.
class TextsTest : public testing_support::ContentFilesTest {
protected:
    /// The shipped texts of one language.
    static nlohmann::ordered_json Shipped(const std::string& file) {
        std::ifstream in(tarvel::SceneSetup::ContentRoot() + "/Texts/" + file);
        return nlohmann::ordered_json::parse(in);
    }
    /// Writes both files into the test's folder, below Texts/; returns the content root.
    std::string WriteBoth(const nlohmann::ordered_json& english,
                          const nlohmann::ordered_json& russian) const {
        std::filesystem::create_directories(dir / "Texts");
        Write("Texts/English.json", english.dump());
        Write("Texts/Russian.json", russian.dump());
        return dir.string();
    }
};

TEST_F(TextsTest, TheShippedFilesHoldEveryTextInBothLanguagesAndRussianIsTranslated) {
    const TextBook book = TextBook::Load(tarvel::SceneSetup::ContentRoot());
    int same = 0;
    for (const std::string& key : tarvel::Scriptable::TextKeys()) {
        const std::u16string& english = book.Get(InterfaceLanguage::English, key);
        const std::u16string& russian = book.Get(InterfaceLanguage::Russian, key);
        EXPECT_FALSE(english.empty()) << key;
        // Only marks and numbers may read the same: every word is translated.
        const bool hasLatin = std::any_of(russian.begin(), russian.end(), [](char16_t c) {
            return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
        });
        // A field name is Latin in either language, so a text with a brace is let off: "С {level}
        // уровня" passes though it has Latin letters, while a plain "Play" would fail.
        EXPECT_FALSE(hasLatin && russian.find(u'{') == std::u16string::npos)
            << key << ": \"" << engine::text::ToUtf8(russian) << "\" is not in Russian";
        // Adds 1 for an equal pair. This also counts texts the Latin check lets through, those
        // with a field or without Latin letters.
        same += english == russian;
    }
    EXPECT_LE(same, 2) << "texts left as in English (\"...\" is one of them)";
    // The English texts are those the game has always shown.
    EXPECT_EQ(book.Get(InterfaceLanguage::English, "battle.yourTurn"), u"Your turn!");
    EXPECT_EQ(book.Get(InterfaceLanguage::English, "selector.reachLevel"), u"Reach {level} level");
}

TEST_F(TextsTest, ABrokenFileIsRefusedNamingFileKeyAndRule) {
    const nlohmann::ordered_json english = Shipped("English.json");
    const nlohmann::ordered_json russian = Shipped("Russian.json");
    struct Case {
        const char* what;
        nlohmann::ordered_json english;
        nlohmann::ordered_json russian;
        std::string file;
        std::string entryAndRule;
    };
    // Each variant is a copy with one change, so `english` and `russian` stay whole: they serve as
    // the good half of a pair and are written again at the end.
    nlohmann::ordered_json noPlay = russian;
    noPlay.erase("menu.play");
    nlohmann::ordered_json extra = english;
    extra["menu.quit"] = "Quit";
    // Unlike menu.quit, this key is close to a known one, so the message offers menu.play. The
    // right key is still present, which leaves the extra key as the only fault.
    nlohmann::ordered_json misspelt = english;
    misspelt["menu.plya"] = "Play";
    nlohmann::ordered_json empty = russian;
    empty["battle.wrong"] = "";
    // The English text sets the fields: it has {level}, so the Russian file is the one blamed for
    // {lvl}.
    nlohmann::ordered_json fields = russian;
    fields["panel.level"] = "Уровень {lvl}";
    nlohmann::ordered_json number = english;
    number["menu.play"] = 3;
    const Case cases[] = {
        {"a key missing from one file", english, noPlay, "Russian.json",
         "menu.play: is missing: every text needs an entry in each of English.json and Russian.json"},
        {"a key the game does not know", extra, russian, "English.json",
         "menu.quit: is not a text of the game"},
        {"a key misspelt", misspelt, russian, "English.json",
         "menu.plya: unknown entry; did you mean menu.play?"},
        {"an empty text", english, empty, "Russian.json", "battle.wrong: must be a text that is not empty"},
        {"a text of another type", number, russian, "English.json",
         "menu.play: must be a text that is not empty"},
        {"fields that differ", english, fields, "Russian.json",
         "panel.level: must have the fields of English.json ({level}), not {lvl}"},
        {"not an object", nlohmann::ordered_json::array(), russian, "English.json",
         "file: must be a JSON object of texts by key"},
    };
    for (const Case& c : cases) {
        const std::string root = WriteBoth(c.english, c.russian);
        EXPECT_EQ(ErrorOf([&] { TextBook::Load(root); }), root + "/Texts/" + c.file + ": " + c.entryAndRule)
            << c.what;
    }
    // The last case left an array in English.json; with both good files back, the removed Russian
    // one is the only fault.
    WriteBoth(english, russian);
    std::filesystem::remove(dir / "Texts/Russian.json");
    // Only the path and the word `file:`, used where a key would stand, are matched; the reason
    // after them is left open.
    EXPECT_NE(ErrorOf([&] { TextBook::Load(dir.string()); }).find("Texts/Russian.json: file:"),
              std::string::npos);
}

TEST_F(TextsTest, TheLookupAnswersInTheLanguageInForceAndFillsItsFields) {
    Texts::Use(std::make_shared<const TextBook>(TextBook::Load(tarvel::SceneSetup::ContentRoot())));
    int changes = 0;
    Texts::OnLanguageChanged() += [&] { ++changes; };
    // No language has been set in this test yet, so this expects English to be the one in force
    // from the start.
    EXPECT_EQ(Texts::Format("selector.reachLevel", {{"level", u"10"}}), u"Reach 10 level");
    Texts::SetLanguage(InterfaceLanguage::Russian);
    EXPECT_EQ(Texts::Get("menu.play"), u"Играть");
    EXPECT_EQ(Texts::Format("selector.reachLevel", {{"level", u"10"}}), u"С 10 уровня");
    Texts::SetLanguage(InterfaceLanguage::Russian);  // no change: nobody is told
    EXPECT_EQ(changes, 1);
    Texts::SetLanguage(InterfaceLanguage::English);
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(Texts::Get("menu.play"), u"Play");
}

}  // namespace
