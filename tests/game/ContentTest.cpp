// Word packs and colour lists: what bad content is refused with, and that the shipped content is good.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "engine/platform/Text.h"
#include "game/scene/GameScene.h"
#include "game/scriptable/ContentFile.h"
#include "game/scriptable/CustomColor.h"
#include "game/scriptable/LanguagePack.h"
#include "support/ContentFiles.h"

namespace {

namespace fs = std::filesystem;
using tarvel::Scriptable::ContentError;
using tarvel::Scriptable::LanguagePack;
using tarvel::Scriptable::LoadColorList;
using tarvel::Scriptable::LoadLanguagePack;
using tarvel::Scriptable::PackRules;

// Feeds small content files, written on the spot, to the word pack and colour list loaders and
// checks either the loaded values or the text of the error. Errors are expected in the form path,
// entry, rule, joined by a colon and a space, and many assertions rest on that shape. Later tests
// load the shipped packs and colours through the content root, then through the scene's own
// loading step. The last group derives from this fixture and starts the real game binary in a
// shell, judging it by exit status, stderr and trace file.
class ContentTest : public testing_support::ContentFilesTest {
protected:
    // Joins a relative path to the root that SceneSetup reports, so the shipped-content tests
    // don't depend on the folder they are run from.
    static std::string Shipped(const std::string& relative) {
        return tarvel::SceneSetup::ContentRoot() + "/" + relative;
    }
};

// One row of the refusal tables for word packs and colour lists. Both loops write the bytes to a
// file, load it and look for the entry and the rule in the error.
struct BadContent {
    // Goes only into SCOPED_TRACE, to tell which row failed; no assertion compares it.
    std::string name;
    // Written as they stand, so a row may hold text that is not UTF-8. A row with NUL bytes must
    // give its length, as the UTF-16 one does with 6, or the string would end at the first NUL.
    std::string bytes;
    std::string entry;  ///< how the message names the entry
    std::string rule;   ///< a fragment of the broken rule
};

// Nearly every row breaks one rule and is otherwise loadable, so the error can be tied to that
// rule. A new rule of the pack loader needs a row here.
TEST_F(ContentTest, BadWordPacksAreRefusedNamingFileEntryAndRule) {
    const BadContent cases[] = {
        {"no words", R"({"Language": "English", "Words": [], "Hints": []})", "Words", "no words"},
        {"no word list", R"({"Language": "English", "Hints": []})", "Words", "list of texts"},
        {"word not a text", R"({"Language": "English", "Words": ["cat", 7], "Hints": ["a", "b"]})",
         "Words[1]", "must be a text"},
        {"missing hint", R"({"Language": "English", "Words": ["cat", "dog"], "Hints": ["pet"]})",
         R"(Words[1] "dog")", "no hint"},
        {"no hint list", R"({"Language": "English", "Words": ["cat"]})", "Hints", "list of texts"},
        {"accented letter", R"({"Language": "English", "Words": ["cat", "café"], "Hints": ["a", "b"]})",
         R"(Words[1] "café")", "'é' is not in the English alphabet"},
        {"space", R"({"Language": "English", "Words": ["ice cream"], "Hints": ["a"]})",
         R"(Words[0] "ice cream")", "' ' is not in the English alphabet"},
        {"hyphen", R"({"Language": "English", "Words": ["x-ray"], "Hints": ["a"]})", R"(Words[0] "x-ray")",
         "'-' is not in the English alphabet"},
        {"Latin in a Russian pack",
         R"({"Language": "Russian", "Words": ["кот", "cat"], "Hints": ["a", "b"]})", R"(Words[1] "cat")",
         "'c' is not in the Russian alphabet"},
        {"Cyrillic in an English pack", R"({"Language": "English", "Words": ["кот"], "Hints": ["a"]})",
         R"(Words[0] "кот")", "not in the English alphabet"},
        {"capital letter", R"({"Language": "English", "Words": ["cat", "Dog"], "Hints": ["a", "b"]})",
         R"(Words[1] "Dog")", "lower case"},
        {"capital Cyrillic letter", R"({"Language": "Russian", "Words": ["Ёж"], "Hints": ["a"]})",
         R"(Words[0] "Ёж")", "lower case"},
        {"seventeen letters",
         R"({"Language": "English", "Words": ["cat", "abcdefghijklmnopq"], "Hints": ["a", "b"]})",
         R"(Words[1] "abcdefghijklmnopq")", "has 17 letters; a word has at most 16"},
        {"hint of 121 characters",
         R"({"Language": "English", "Words": ["cat"], "Hints": [")" + std::string(121, 'h') + R"("]})",
         R"(Hints[0] ")" + std::string(60, 'h') + "… (121 UTF-16 units)\"",
         "has 121 characters; a hint has at most 120"},
        {"NUL in a word", R"({"Language": "English", "Words": ["ca\u0000t"], "Hints": ["a"]})",
         R"(Words[0] "ca\u0000t")", "the letter '\\u0000' is not in the English alphabet"},
        {"letter beyond the 16-bit range", R"({"Language": "English", "Words": ["c😀t"], "Hints": ["a"]})",
         R"(Words[0] "c😀t")", "the letter '😀' is not in the English alphabet"},
        {"empty word", R"({"Language": "English", "Words": ["", "cat"], "Hints": ["a", "b"]})",
         R"(Words[0] "")", "empty"},
        {"unknown language", R"({"Language": "French", "Words": ["chat"], "Hints": ["a"]})", "Language",
         R"("English" or "Russian")"},
        {"no language", R"({"Words": ["cat"], "Hints": ["a"]})", "Language", R"("English" or "Russian")"},
        {"language as its number", R"({"Language": 1, "Words": ["cat"], "Hints": ["a"]})", "Language",
         R"("English" or "Russian")"},
        {"not JSON", R"({"Language": "English", "Words": ["cat")", "file",
         "is not valid JSON: line 1, column 40: syntax error while parsing array - unexpected end of input"},
        {"JSON error on a later line, counted in characters",
         "{\"Language\": \"Russian\",\n \"Words\": [\"кот\" \"ёж\"],\n \"Hints\": []}", "file",
         "is not valid JSON: line 2, column 21: syntax error while parsing array - unexpected string "
         "literal"},
        {"nested too deep",
         R"({"Language": "English", "Words": ["cat"], "Hints": ["a"], "x": )" + std::string(64, '[') +
             std::string(64, ']') + "}",
         "file", "is nested deeper than 64 levels: line 1, column 127"},
        {"JSON but not an object", R"(["cat", "dog"])", "file", "JSON object"},
        {"not UTF-8", "{\"Language\": \"English\",\n\"Words\": [\"caf\xe9\"], \"Hints\": [\"a\"]}", "file",
         "must be UTF-8 text: line 2, column 15: the byte \\xE9 is not UTF-8"},
        {"UTF-16 file", std::string("\xff\xfe{\0}\0", 6), "file", "UTF-8"},
        {"categories not a list",
         R"({"Language": "English", "Words": ["cat"], "Hints": ["a"], "Categories": "Animal"})", "Categories",
         "list of texts"},
        {"category not a text",
         R"({"Language": "English", "Words": ["cat", "dog"], "Hints": ["a", "b"], "Categories": ["Animal", 3]})",
         "Categories[1]", "must be a text"},
        {"a category short",
         R"({"Language": "English", "Words": ["cat", "dog"], "Hints": ["a", "b"], "Categories": ["Animal"]})",
         "Categories", "has 1 entries; it needs one per word (2)"},
        {"a category too many",
         R"({"Language": "English", "Words": ["cat"], "Hints": ["a"], "Categories": ["Animal", "Food"]})",
         "Categories", "has 2 entries; it needs one per word (1)"},
        {"unknown category",
         R"({"Language": "English", "Words": ["cat", "dog"], "Hints": ["a", "b"], "Categories": ["Animal", "Pets"]})",
         R"(Categories[1] "Pets")", "is not a known category (Animal, Food, At home,"},
        {"a category key is spelled as listed",
         R"({"Language": "Russian", "Words": ["кот"], "Hints": ["a"], "Categories": ["animal"]})",
         R"(Categories[0] "animal")", "is not a known category"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row overwrites the same pack.json, so the path can't tell the rows apart in a
        // failure; the trace above does that.
        const std::string path = Write("pack.json", c.bytes);
        const std::string message = ErrorOf([&] { LoadLanguagePack(path); });
        EXPECT_NE(message.find(path), std::string::npos) << message;
        // The colons on both sides pin the whole entry. A row expecting "Words" is not satisfied
        // by a message about Words[1], because the character after "Words" must be a colon.
        EXPECT_NE(message.find(": " + c.entry + ": "), std::string::npos) << message;
        EXPECT_NE(message.find(c.rule), std::string::npos) << message;
    }
}

// Categories are optional, but when they are given there must be one per word; the refusal table
// holds the rows for a list that is too short or too long.
TEST_F(ContentTest, CategoriesPairWithTheWordsByIndexAndAPackMayHaveNone) {
    const LanguagePack with = LoadLanguagePack(Write(
        "with.json",
        R"({"Language": "English", "Words": ["cat", "sofa"], "Hints": ["a", "b"], "Categories": ["Animal", "At home"]})"));
    EXPECT_EQ(with.CategoryOf(0), u"Animal");
    EXPECT_EQ(with.CategoryOf(1), u"At home");
    // Index 2 is one past the two words. The lookup answers with an empty text instead of
    // throwing, so a caller needs no bounds check of its own.
    EXPECT_EQ(with.CategoryOf(2), u"") << "past the end";
    const LanguagePack without = LoadLanguagePack(
        Write("without.json", R"({"Language": "English", "Words": ["cat"], "Hints": ["a"]})"));
    EXPECT_TRUE(without.Categories.empty());
    // The same empty answer covers a pack without any categories, even for an index that does have
    // a word.
    EXPECT_EQ(without.CategoryOf(0), u"");
    // Every key of the list is one a pack may use.
    for (const std::u16string_view key : LanguagePack::CATEGORY_KEYS)
        EXPECT_TRUE(LanguagePack::IsCategoryKey(key));
    // Keys are compared exactly, case included: "At home" is on the list, "At Home" is not.
    EXPECT_FALSE(LanguagePack::IsCategoryKey(u"At Home"));
}

// These paths must be turned down by kind or size before their content is read: a FIFO would block
// the reader and /dev/zero has no end.
TEST_F(ContentTest, APackThatIsNoRegularFileOrTooLargeIsRefusedUnread) {
    const std::string fifo = (dir / "fifo.json").string();
    // Nobody ever opens this FIFO for writing, so a plain blocking open for reading would hang the
    // test. Without the FIFO its row would prove nothing, hence the ASSERT.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    fs::create_directory(dir / "folder.json");
    // One byte over the limit, and otherwise a good pack.
    std::string large = R"({"Language": "English", "Words": ["cat"], "Hints": ["a"]})";
    // Trailing spaces are legal JSON whitespace, so size is the only thing wrong with this file.
    // The limit is 4194304 bytes, and the padding brings the file to 4194305, the number the
    // message quotes.
    large.append(tarvel::Scriptable::MAX_CONTENT_FILE_BYTES + 1 - large.size(), ' ');
    const struct {
        std::string path;
        std::string rule;
    } cases[] = {
        {fifo, "is a FIFO, not a regular file"},  // opening it must not wait for a writer
        {"/dev/zero", "is a device, not a regular file"},
        {(dir / "folder.json").string(), "is a folder, not a file"},
        {Write("large.json", large), "is larger than 4 MB (4194305 bytes)"},
        {(dir / "absent.json").string(), "cannot be opened: No such file or directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // The whole message is compared, not a fragment, so nothing may be added before or after
        // the rule.
        EXPECT_EQ(ErrorOf([&] { LoadLanguagePack(c.path); }), c.path + ": file: " + c.rule);
        // The colour list loader must give the same text for the same path: these checks concern
        // the file, not the kind of content in it.
        EXPECT_EQ(ErrorOf([&] { LoadColorList(c.path); }), c.path + ": file: " + c.rule);
    }
}

// Goes straight to the JSON reader with content that is neither a pack nor a colour list, so
// position reporting is tested apart from the rules of either format.
TEST_F(ContentTest, EveryJsonContentFileGivesItsErrorsLineAndColumn) {
    const std::pair<std::string, std::string> cases[] = {
        {"{\n  \"a\": [1, 2,,]\n}", "line 2, column 14: syntax error while parsing value - unexpected ','"},
        {"{\"a\": tru}", "line 1, column 10: syntax error while parsing value - invalid literal"},
        {"", "line 1, column 1: "},
        {"[1, 2e999]", "a number is too large to read"},
        // The quoted input is not echoed: the message stays short however long the text.
        {"{\"a\": \"" + std::string(100000, 'x') + "\u0001\"}", "line 1, column 100008: "},
    };
    for (const auto& [bytes, where] : cases) {
        // Cut to 40 bytes because the last row is over 100000 bytes long and would flood a failure
        // report.
        SCOPED_TRACE(bytes.substr(0, 40));
        const std::string path = Write("content.json", bytes);
        const std::string message = ErrorOf([&] { tarvel::Scriptable::ReadContentJson(path); });
        // rfind with position 0 can only match at the start, so this tests a prefix and gives 0 on
        // success. The rest of the parser's wording is left open.
        EXPECT_EQ(message.rfind(path + ": file: is not valid JSON: " + where, 0), 0u) << message;
        EXPECT_LT(message.size(), path.size() + 200) << message;
        // "last read" is the phrase with which nlohmann's parser introduces the input it quotes.
        // Finding it would mean that file content leaks into the message.
        EXPECT_EQ(message.find("last read"), std::string::npos) << message;
    }
}

// The word is far over the 16 letter limit but the file is well under the size limit, so it is
// read and parsed in full and the refusal comes from the word rule.
TEST_F(ContentTest, AHugeWordIsRefusedWithAShortMessage) {
    const std::string word(100000, 'a');
    const std::string path =
        Write("pack.json", R"({"Language": "English", "Words": [")" + word + R"("], "Hints": ["h"]})");
    const std::string message = ErrorOf([&] { LoadLanguagePack(path); });
    // The quoted word is cut to 60 units and followed by its full length, while the rule still
    // reports the true count of 100000 letters.
    EXPECT_NE(message.find(R"(: Words[0] ")" + std::string(60, 'a') +
                           "… (100000 UTF-16 units)\": has 100000 letters"),
              std::string::npos)
        << message.substr(0, 300);
    // Allows 200 bytes beyond the path, whose length depends on the test folder.
    EXPECT_LT(message.size(), path.size() + 200);
}

// The accepting side of the limits: the refusal table has 17 letters and 121 characters, this has
// exactly 16 and 120.
TEST_F(ContentTest, WordsAndHintsAtTheirLimitsLoad) {
    const std::string word = "абвгдеёжзийклмно";  // sixteen letters of two bytes each
    std::string hint;
    // Even positions are spaces and odd ones a two-byte letter: 120 characters in 180 bytes. A
    // limit counted in bytes would refuse the hint, and since it begins with a space, trimming
    // would make it shorter than 120.
    for (int i = 0; i < 120; ++i) hint += i % 2 ? "ж" : " ";
    const std::string path = Write("pack.json", R"({"Language": "Russian", "Words": [")" + word +
                                                    R"("], "Hints": [")" + hint + R"("]})");
    const LanguagePack pack = LoadLanguagePack(path);
    // The sizes are those of UTF-16 strings, so each Cyrillic letter counts as one although it
    // takes two bytes in the file.
    EXPECT_EQ(pack.Words.at(0).size(), LanguagePack::MAX_WORD_LETTERS);
    EXPECT_EQ(pack.Hints.at(0).size(), LanguagePack::MAX_HINT_CHARACTERS);
}

TEST_F(ContentTest, ARepeatedWordAndAnEmptyHintAreKeptAndTheRepeatIsLoggedOnce) {
    engine::RecordingLog log;
    // Must come before the load, since the line about repeats is logged while the pack is being
    // loaded.
    log.Attach();
    const std::string path =
        Write("pack.json", R"({"Language": "English", "Words": ["cat", "dog", "cat", "dog"],
                                                   "Hints": ["Purrs", "", "Meows", "Barks"]})");
    const LanguagePack pack = LoadLanguagePack(path);
    // The loader leaves repeats in the list, which keeps words and hints paired by index; only the
    // log line mentions them.
    EXPECT_EQ(pack.Words, (std::vector<std::u16string>{u"cat", u"dog", u"cat", u"dog"}));
    EXPECT_EQ(pack.Hints.at(1), u"");
    // ASSERT, because the lines below index the first entry and would read past the end of an
    // empty log.
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, engine::LogLevel::Info);
    // One line covers the whole pack. It names the first repeat, "cat" at index 2, and counts the
    // others: "dog" at index 3 is the 1 more.
    EXPECT_EQ(log.Lines()[0].text,
              path + R"(: Words[2] "cat" repeats Words[0] (and 1 more repeats); )"
                     "a repeated word is served once, with the hint of its first occurrence");
}

TEST_F(ContentTest, MissingPackFileIsRefused) {
    const std::string path = (dir / "absent.json").string();
    const std::string message = ErrorOf([&] { LoadLanguagePack(path); });
    EXPECT_NE(message.find(path + ": file: "), std::string::npos) << message;
}

TEST_F(ContentTest, GoodPackKeepsWordsHintsAndLanguageInOrder) {
    const std::string path =
        Write("pack.json", R"({"Language": "Russian", "Words": ["ёж", "кот"], "Hints": ["колючий", "мяу"]})");
    const LanguagePack pack = LoadLanguagePack(path);
    EXPECT_EQ(pack.Language, LanguagePack::Languages::Russian);
    EXPECT_EQ(pack.Words, (std::vector<std::u16string>{u"ёж", u"кот"}));
    EXPECT_EQ(pack.Hints, (std::vector<std::u16string>{u"колючий", u"мяу"}));
}

TEST_F(ContentTest, NamePacksNeedNoHintsAndMayBeCapitalisedButStillFollowTheAlphabet) {
    const std::string names = Write("names.json", R"({"Language": "English", "Words": ["Zorro", "bob"]})");
    const LanguagePack pack = LoadLanguagePack(names, PackRules::Names);
    EXPECT_EQ(pack.Words, (std::vector<std::u16string>{u"Zorro", u"bob"}));
    // ErrorOf returns this marker when no ContentError was thrown, so being unequal to it means
    // the load was refused. Read as battle words, the file lacks hints and has a capital letter.
    EXPECT_NE(ErrorOf([&] { LoadLanguagePack(names, PackRules::Words); }), "<no ContentError>")
        << "as battle words the same file is bad";

    // The first two entries are valid names, so an error at index 2 shows that capitals and the
    // missing hints passed and that only the space was refused.
    const std::string bad = Write("bad.json", R"({"Language": "English", "Words": ["bob", "Bob", "bo b"]})");
    const std::string message = ErrorOf([&] { LoadLanguagePack(bad, PackRules::Names); });
    EXPECT_NE(message.find(R"(Words[2] "bo b")"), std::string::npos) << message;
}

TEST_F(ContentTest, ARepeatedNameIsKeptWhereItIsListedAndTheRepeatIsLoggedOnce) {
    engine::RecordingLog log;
    log.Attach();
    const std::string differentCase =
        Write("case.json", R"({"Language": "English", "Words": ["Bob", "bob"]})");
    // Comparison is by exact text, so "Bob" and "bob" don't count as a repeat and nothing is
    // logged.
    EXPECT_EQ(LoadLanguagePack(differentCase, PackRules::Names).Words.size(), 2u);
    EXPECT_TRUE(log.Lines().empty()) << "names differing in case are different names";

    // The panel draws uniformly from the list: a name listed three times comes three times as often.
    const std::string path = Write(
        "names.json", R"({"Language": "English", "Words": ["bob", "Zorro", "Bob", "bob", "Zorro", "bob"]})");
    const LanguagePack pack = LoadLanguagePack(path, PackRules::Names);
    EXPECT_EQ(pack.Words, (std::vector<std::u16string>{u"bob", u"Zorro", u"Bob", u"bob", u"Zorro", u"bob"}));
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, engine::LogLevel::Info);
    // Indexes 3, 4 and 5 repeat earlier names. The first of them is spelled out and the other two
    // are counted; "Bob" at index 2 is not among them. The wording differs from that for battle
    // words because a repeated name raises its chance of being drawn.
    EXPECT_EQ(log.Lines()[0].text, path +
                                       R"(: Words[3] "bob" repeats Words[0] (and 2 more repeats); )"
                                       "a repeated name stays in the list, drawn as often as it is listed");
}

// An entry is named by its index in "colors", and a fault of the document as a whole is reported
// under "file". A duplicate tag is charged to the later entry, colors[1], not to the first.
TEST_F(ContentTest, BadColorListsAreRefusedNamingFileEntryAndRule) {
    const BadContent cases[] = {
        {"not JSON", R"({"colors": [)", "file", "is not valid JSON: line 1, column 13: "},
        {"no list", R"({"colours": []})", "file", "'colors'"},
        {"no tag", R"({"colors": [{"Tag": "hit", "Color": [0, 1, 0, 1]}, {"Color": [1, 0, 0, 1]}]})",
         "colors[1]", "'Tag'"},
        {"tag not a text", R"({"colors": [{"Tag": 3, "Color": [0, 1, 0, 1]}]})", "colors[0]", "'Tag'"},
        {"three numbers", R"({"colors": [{"Tag": "hit", "Color": [0, 1, 0]}]})", "colors[0]", "[r, g, b, a]"},
        {"no colour", R"({"colors": [{"Tag": "hit"}]})", "colors[0]", "[r, g, b, a]"},
        {"text in colour", R"({"colors": [{"Tag": "hit", "Color": [0, "1", 0, 1]}]})", "colors[0]",
         "must hold numbers"},
        {"tag twice",
         R"({"colors": [{"Tag": "hit", "Color": [0, 1, 0, 1]}, {"Tag": "hit", "Color": [1, 0, 0, 1]}]})",
         "colors[1]", "'hit' is listed twice"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Write("colors.json", c.bytes);
        const std::string message = ErrorOf([&] { LoadColorList(path); });
        // Stricter than the check for packs: path and entry must stand side by side.
        EXPECT_NE(message.find(path + ": " + c.entry + ": "), std::string::npos) << message;
        EXPECT_NE(message.find(c.rule), std::string::npos) << message;
    }
}

TEST_F(ContentTest, GoodColorListKeepsTagsAndColoursInOrder) {
    const std::string path = Write(
        "colors.json",
        R"({"colors": [{"Tag": "hit", "Color": [0, 0.5, 0.25, 1]}, {"Tag": "Hit", "Color": [1, 0, 0, 0.5]}]})");
    const auto colors = LoadColorList(path);
    ASSERT_EQ(colors.size(), 2u);
    EXPECT_EQ(colors[0].Tag, "hit");
    // 0.5 and 0.25 have exact binary forms, so converting the JSON numbers to float loses nothing
    // and plain equality holds. A value such as 0.1 would depend on how it is rounded.
    EXPECT_EQ(colors[0].Color, engine::ui::Color(0.0f, 0.5f, 0.25f, 1.0f));
    EXPECT_EQ(colors[1].Tag, "Hit") << "tags differing in case are different tags";
    EXPECT_EQ(colors[1].Color, engine::ui::Color(1.0f, 0.0f, 0.0f, 0.5f));
}

// Guards edits of the shipped packs: removing the last word that holds a rare letter fails here,
// with that letter in the message.
TEST_F(ContentTest, ShippedPacksLoadAndTheirWordsUseEveryLetterOfTheAlphabet) {
    const struct {
        std::string file;
        LanguagePack::Languages language;
    } packs[] = {{"LanguagePacks/English.json", LanguagePack::Languages::English},
                 {"LanguagePacks/Russian.json", LanguagePack::Languages::Russian}};
    for (const auto& p : packs) {
        SCOPED_TRACE(p.file);
        // Without a rules argument the stricter rules for battle words apply: hints are required
        // and capitals refused.
        const LanguagePack pack = LoadLanguagePack(Shipped(p.file));
        EXPECT_EQ(pack.Language, p.language);
        std::set<char16_t> used;
        // Gathers single UTF-16 units, which is enough because every letter of both alphabets fits
        // in one unit.
        for (const auto& word : pack.Words) used.insert(word.begin(), word.end());
        const std::u16string_view alphabet = LanguagePack::AlphabetOf(p.language);
        for (char16_t letter : alphabet)
            EXPECT_TRUE(used.count(letter))
                << "no word holds " << engine::text::ToUtf8(std::u16string(1, letter));
    }
    // The sizes are fixed here because the loop above runs over the alphabet itself: an empty or
    // shortened one would let it pass without checking much.
    EXPECT_EQ(LanguagePack::AlphabetOf(LanguagePack::Languages::English).size(), 26u);
    EXPECT_EQ(LanguagePack::AlphabetOf(LanguagePack::Languages::Russian).size(), 33u);
    // In Unicode ё stands apart from the run а to я, so an alphabet built from that range alone
    // would have 32 letters and miss it.
    EXPECT_NE(LanguagePack::AlphabetOf(LanguagePack::Languages::Russian).find(u'ё'), std::u16string::npos);

    // Enemy names are loaded under the rules for names; only a non-empty list and the right
    // language are asked for, not full use of the alphabet.
    const LanguagePack names = LoadLanguagePack(Shipped("LanguagePacks/EnemyNames.json"), PackRules::Names);
    EXPECT_FALSE(names.Words.empty());
    EXPECT_EQ(names.Language, LanguagePack::Languages::English);
    const LanguagePack russianNames =
        LoadLanguagePack(Shipped("LanguagePacks/EnemyNamesRussian.json"), PackRules::Names);
    EXPECT_FALSE(russianNames.Words.empty());
    EXPECT_EQ(russianNames.Language, LanguagePack::Languages::Russian);
}

// The tags are repeated here by hand, so a tag newly used by the game has to be added to this
// table to be covered.
TEST_F(ContentTest, ShippedColorListsHoldEveryTagTheGameAsksFor) {
    const struct {
        std::string file;
        std::vector<std::string> tags;
    } lists[] = {{"Colors/Key.json", {"default", "hit", "miss"}},
                 {"Colors/TurnLabel.json", {"player", "enemy"}},
                 {"Colors/GameoverLabel.json", {"win", "lose"}}};
    for (const auto& l : lists) {
        SCOPED_TRACE(l.file);
        std::set<std::string> tags;
        for (const auto& color : LoadColorList(Shipped(l.file))) tags.insert(color.Tag);
        // Only missing tags fail; a file may hold more than those listed.
        for (const auto& tag : l.tags) EXPECT_TRUE(tags.count(tag)) << tag;
    }
}

TEST_F(ContentTest, SceneContentLoadsForBothLanguagesAndRefusesABadPackOfThePlayers) {
    // The loop variable is a std::string on purpose: with const char* the comparison with "ru"
    // below would compare pointers, not text.
    for (const std::string language : {"en", "ru"}) {
        tarvel::SceneSetup::SceneOptions options;
        options.language = language;
        // No pack file is set here, so the language option alone decides which pack is loaded.
        const auto content = tarvel::SceneSetup::LoadSceneContent(options);
        EXPECT_EQ(content.words->Language,
                  language == "ru" ? LanguagePack::Languages::Russian : LanguagePack::Languages::English);
    }
    tarvel::SceneSetup::SceneOptions options;
    // The capital letter breaks the rule for battle words, so a player's file is held to the same
    // rules as the shipped packs.
    options.packFile = Write("mine.json", R"({"Language": "English", "Words": ["Cat"], "Hints": ["a"]})");
    const std::string message = ErrorOf([&] { tarvel::SceneSetup::LoadSceneContent(options); });
    EXPECT_NE(message.find(options.packFile + R"(: Words[0] "Cat": )"), std::string::npos) << message;
}

// ---- The game binary, as a player starts it.

struct RunResult {
    // The program's exit status, or -1 if the shell did not exit normally, a value no real status
    // from 0 to 255 can equal.
    int exitCode;
    std::string stderrText;
    // Full text of the trace file, empty if the run wrote none.
    std::string trace;
};

// Adds a way to run the built game as a child process, which shows what the loader tests can't:
// the exit status, what reaches stderr, and whether a battle began.
class ContentBinaryTest : public ContentTest {
protected:
    /// Runs the game on the pack, the command behind `prefix` (a time or memory limit) if given.
    RunResult Run(const std::string& packPath, const std::string& prefix = "") const {
        // Presses play and waits, which is enough for a battle to begin with a good pack. With a
        // bad one the start must end before any of this matters.
        const std::string script = Write("script.txt", "click PlayButton\nwait 3\n");
        const fs::path err = dir / "stderr.txt";
        const fs::path trace = dir / "trace.jsonl";
        // The paths are wrapped in single quotes for the shell, so spaces are fine but a path must
        // not hold a single quote itself. Standard output is dropped and stderr goes to a file in
        // the test folder, truncated anew by the shell on each run.
        const std::string command = prefix + "'" + WORD_DUEL_BINARY + "' --headless --script '" + script +
                                    "' --pack '" + packPath + "' --data-dir '" + (dir / "data").string() +
                                    "' --trace '" + trace.string() + "' >/dev/null 2>'" + err.string() + "'";
        // system() returns a wait status, not the exit code, so it has to be unpacked with the
        // macros below.
        const int status = std::system(command.c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, Read(err), Read(trace)};
    }

    static std::string Read(const fs::path& path) {
        // A file that can't be opened gives an empty text, not an error. A test that expects
        // something in the trace therefore fails on its own find, while one that expects its
        // absence passes.
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

TEST_F(ContentBinaryTest, BadPackStopsTheStartWithTheReasonAndNoBattle) {
    const std::string bad = Write(
        "bad.json", R"({"Language": "English", "Words": ["cat", "dog", "Cat"], "Hints": ["a", "b", "c"]})");
    const RunResult result = Run(bad);
    EXPECT_EQ(result.exitCode, 2) << "a pack of the player's own that cannot be used";
    // Compares all of stderr, so any extra line, such as a warning or a second report of the same
    // error, fails the test.
    EXPECT_EQ(result.stderrText,
              "word-duel: bad content: " + bad + R"(: Words[2] "Cat": must be in lower case)" + "\n");
    // Neither the event of a new word nor any word field may appear, which shows that the game
    // stopped before dealing a word.
    EXPECT_EQ(result.trace.find("OnNewWordCreated"), std::string::npos) << result.trace;
    EXPECT_EQ(result.trace.find("\"word\""), std::string::npos) << result.trace;
}

// Repeats the hardest files against the real program, where a hang or runaway memory would show as
// a wrong exit status.
TEST_F(ContentBinaryTest, UnusablePackFilesEndTheStartAtOnceWithStatusTwoAndOneLine) {
    const std::string fifo = (dir / "fifo.json").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string hugeWord =
        R"({"Language":"English","Words":[")" + std::string(100000, 'a') + R"("],"Hints":["h"]})";
    // The message quotes the full size although the file is over the limit: 32 bytes before the
    // word, 10000000 letters and 17 bytes after it make 10000049.
    std::string tooLarge = R"({"Language":"English","Words":[")";
    tooLarge.resize(tooLarge.size() + 10'000'000, 'a');  // a word of ten million letters
    tooLarge += R"("],"Hints":["h"]})";
    const struct {
        std::string path;
        std::string rule;
    } cases[] = {
        {"/dev/zero", "file: is a device, not a regular file"},
        {fifo, "file: is a FIFO, not a regular file"},
        {Write("huge-word.json", hugeWord), "has 100000 letters; a word has at most 16"},
        {Write("too-large.json", tooLarge), "file: is larger than 4 MB (10000049 bytes)"},
        {Write("nul.json", R"({"Language":"English","Words":["ca\u0000t"],"Hints":["h"]})"),
         R"(Words[0] "ca\u0000t": the letter '\u0000' is not in the English alphabet)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // timeout ends a hanging run with status 124, so it can't pass for the expected 2. The
        // memory limit is read by AddressSanitizer and has an effect only in builds that use it.
        const RunResult result = Run(c.path, "timeout 60 env ASAN_OPTIONS=hard_rss_limit_mb=512 ");
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_EQ(result.stderrText.rfind("word-duel: bad content: " + c.path + ": ", 0), 0u)
            << result.stderrText;
        EXPECT_NE(result.stderrText.find(c.rule), std::string::npos) << result.stderrText.substr(0, 300);
        // Counts line ends, so the message must both end with a newline and hold no other.
        EXPECT_EQ(std::count(result.stderrText.begin(), result.stderrText.end(), '\n'), 1) << "one line";
        // Holds for the word of 100000 letters too, which only works because the quoted word is
        // cut short.
        EXPECT_LT(result.stderrText.size(), 250u);
    }
}

TEST_F(ContentBinaryTest, GoodPackOfThePlayersStartsABattleWithItsWord) {
    // With a single word in the pack the choice is certain, so the trace can be searched for
    // "zebra" whatever the random seed.
    const RunResult result =
        Run(Write("good.json", R"({"Language": "English", "Words": ["zebra"], "Hints": ["a"]})"));
    EXPECT_EQ(result.exitCode, 0) << result.stderrText;
    EXPECT_NE(result.trace.find("OnNewWordCreated"), std::string::npos);
    EXPECT_NE(result.trace.find(R"("word":"zebra")"), std::string::npos) << result.trace;
}

}  // namespace
