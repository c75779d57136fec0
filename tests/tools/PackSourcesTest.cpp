// The word packs' tool: reading a source list, the order it gives a pack, and the checks that
// `./dev content-check` runs, each on a small list made for the case.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/platform/Text.h"
#include "game/scriptable/ContentFile.h"
#include "game/scriptable/LanguagePack.h"
#include "tools/content/PackSources.h"
#include "tools/content/Spelling.h"

namespace {

using namespace tarvel::ContentTools;
using tarvel::Scriptable::LanguagePack;

// Relies on English standing first in ShippedLanguages; the reference stays good because that list
// is a static that lives until the program ends.
const LanguageRules& English() {
    return ShippedLanguages().at(0);
}

/// The rules a finding names, one string each.
std::vector<std::string> Rules(const std::vector<Finding>& found) {
    std::vector<std::string> rules;
    for (const Finding& finding : found) rules.push_back(finding.where + ": " + finding.rule);
    return rules;
}

// No findings give an empty string, so comparing with "" asserts that a check passed. Otherwise
// each finding fills one line, in the order the check made them.
std::string Joined(const std::vector<Finding>& found) {
    std::string text;
    for (const std::string& rule : Rules(found)) text += rule + "\n";
    return text;
}

// The language stays at the pack's default, which the report test below counts on for its English
// alphabet. Hints are filled after the words are moved in, because their number is taken from
// pack.Words.
LanguagePack Pack(std::vector<std::u16string> words, std::vector<std::u16string> categories = {}) {
    LanguagePack pack;
    pack.Words = std::move(words);
    pack.Hints.assign(pack.Words.size(), u"a hint");
    pack.Categories = std::move(categories);
    return pack;
}

TEST(PackSourcesTest, ASourceListIsReadLineByLineAndBadLinesAreRefusedWithTheirPlace) {
    const std::vector<SourceEntry> entries = ParseSourceList(
        "# a comment\n\nword\thint\tcategory\ttier\ncat\tPurrs\tAnimal\t1\r\n# more\nsofa\tA soft seat\tAt "
        "home\t2\n",
        "list.tsv");
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].word, u"cat");
    EXPECT_EQ(entries[0].hint, u"Purrs");
    EXPECT_EQ(entries[0].category, u"Animal");
    EXPECT_EQ(entries[0].tier, 1);
    EXPECT_EQ(entries[0].line, 4u);
    EXPECT_EQ(entries[1].category, u"At home");
    EXPECT_EQ(entries[1].line, 6u);

    const struct {
        const char* name;
        std::string bytes;
        std::string message;
    } bad[] = {
        {"no header", "cat\tPurrs\tAnimal\t1\n", "list.tsv: line 1: the first line must be the header"},
        {"three fields", "word\thint\tcategory\ttier\ncat\tPurrs\t1\n", "list.tsv: line 2: has 3 fields"},
        {"tier not a number", "word\thint\tcategory\ttier\ncat\tPurrs\tAnimal\tone\n",
         "list.tsv: line 2: the tier \"one\" is not a number"},
        {"empty", "# only a comment\n", "list.tsv: file: has no header line"},
        {"not UTF-8", "word\thint\tcategory\ttier\ncaf\xe9\tx\tFood\t1\n", "list.tsv: file: is not UTF-8"},
    };
    for (const auto& c : bad) {
        SCOPED_TRACE(c.name);
        try {
            ParseSourceList(c.bytes, "list.tsv");
            ADD_FAILURE() << "read";
        } catch (const tarvel::Scriptable::ContentError& error) {
            EXPECT_EQ(std::string(error.what()).rfind(c.message, 0), 0u) << error.what();
        }
    }
}

TEST(PackSourcesTest, EachEntryKeepsTheRulesOfAWord) {
    // Apart from the first entry, each one is made to break a rule. Tier 6, for instance, is a
    // single digit that ParseSourceList lets through, so CheckSources has to refuse it.
    const std::vector<SourceEntry> entries = {
        {u"cat", u"Purrs and chases mice", u"Animal", 1, 2},
        {u"Dog", u"Barks", u"Animal", 1, 3},
        {u"ox", u"Pulls a cart", u"Animal", 1, 4},
        {u"giraffe", u"Tallest animal", u"Animal", 1, 5},
        {u"sofa", u"Soft seat", u"Furniture", 2, 6},
        {u"lamp", u"Lights a desk", u"At home", 6, 7},
        {u"hat", u"A hat for the head", u"Clothes", 1, 8},
        {u"cat", u"Again", u"Animal", 1, 9},
        {u"snowman", u"Made of snow", u"Nature", 2, 10},
        {u"boot", u"", u"Clothes", 1, 11},
        {u"sock", std::u16string(121, u'h'), u"Clothes", 1, 12},
    };
    // One run over the whole list, since CheckSources goes on after a breach. The two totals count
    // faulty entries as well: 11 words, of which 8 have tier 1 (all but sofa, lamp and snowman).
    const std::string found = Joined(CheckSources(entries, English(), "list.tsv"));
    for (const char* expected : {
             "list.tsv:3 \"Dog\": a word is written in lower-case letters of the English alphabet only",
             "list.tsv:4 \"ox\": has 2 letters; a word has 3 to 12",
             "list.tsv:5 \"giraffe\": a tier-1 word has at most 5 letters",
             "list.tsv:6 \"sofa\": the category \"Furniture\" is not a known one",
             "list.tsv:7 \"lamp\": the tier is 6; a tier is 1 to 5",
             "list.tsv:8 \"hat\": a word of the hint begins as the answer does",
             "list.tsv:9 \"cat\": repeats the word of line 2",
             "list.tsv:10 \"snowman\": a word of the hint begins as the answer does",
             "list.tsv:11 \"boot\": has no hint",
             "list.tsv:12 \"sock\": the hint has 121 characters; a hint has at most 120",
             "list.tsv: holds 11 words; the English pack holds at least 2000",
             "list.tsv: holds 8 tier-1 words; a pack holds at least 150",
         })
        EXPECT_NE(found.find(expected), std::string::npos) << expected << "\nin:\n" << found;
    EXPECT_EQ(found.find("list.tsv:2 "), std::string::npos) << "cat is a good entry:\n" << found;
}

TEST(PackSourcesTest, AHintGivesTheWordAwayWhenOneOfItsWordsBeginsAsTheAnswerDoes) {
    const struct {
        const char16_t* answer;
        const char16_t* hint;
        bool givesAway;
    } cases[] = {
        {u"island", u"Land surrounded by sea", false},  // "land" is inside, not at the front
        {u"snowman", u"Figure of packed snow", true},   // the first four letters
        {u"snowman", u"Figure of packed Snow", true},   // case aside
        {u"rainbow", u"Arc of colors in the rain", true},
        {u"rainbow", u"Arc of colors after a shower", false},
        {u"cat", u"A catlike pet", true},  // a short word: all of it
        {u"cat", u"Pet that purrs", false},
        {u"пчёлка", u"Пчелиный мёд", true},               // ё read as е
        {u"радуга", u"Цветная дуга после дождя", false},  // a shared root inside is for a person to see
        {u"ёж", u"Колючий ёжик", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ShareAnswerPrefix(c.answer, c.hint), c.givesAway)
            << engine::text::ToUtf8(c.answer) << " / " << engine::text::ToUtf8(c.hint);
    EXPECT_EQ(WordsOf(u"Valentine's Day, 2 o'clock—now"),
              (std::vector<std::u16string>{u"Valentine's", u"Day", u"o'clock", u"now"}));
}

TEST(PackSourcesTest, FormsOfOneWordAreFoundUnlessThePairIsAllowed) {
    // Eight rules remain of nine lines, as the comment is no rule. A second word on a line is put
    // in the place of the ending: berries loses "ies", gains "y" and meets berry.
    const std::vector<EndingRule> endings = ParseEndings("# comment\ns\nes\nies y\nик\nка\nочка\nушка\nа\n");
    ASSERT_EQ(endings.size(), 8u);
    EXPECT_EQ(endings[2].ending, u"ies");
    EXPECT_EQ(endings[2].replacement, u"y");
    const auto allowed = ParsePairs("# real pairs\nbell belly\nбабочка бабушка\n");
    // Forms meet here in different ways. пчела without "а" and пчёлка without "ка" meet at "пчел",
    // which is not in the list. ёжик comes down to the two letters "еж", which count only because
    // ёж is in the list. бабочка and бабушка both come to "баб" and are spared by the allowed
    // pair.
    const std::vector<std::u16string> words = {
        u"cat",   u"cats",   u"box",         u"boxes", u"berry", u"berries", u"ёж",      u"ёжик",
        u"пчела", u"пчёлка", u"caterpillar", u"bell",  u"bells", u"бабочка", u"бабушка", u"dog"};
    const std::vector<std::string> found = Rules(CheckNearDuplicates(words, endings, allowed, "pack.json"));
    // The later word comes first, as in the finding, which is placed at the later word and names
    // the earlier one. The quotes make only whole words match.
    const auto flagged = [&](const std::string& second, const std::string& first) {
        for (const std::string& rule : found)
            if (rule.find("\"" + second + "\": looks like a form of") != std::string::npos &&
                rule.find("\"" + first + "\"") != std::string::npos)
                return true;
        return false;
    };
    EXPECT_TRUE(flagged("cats", "cat"));
    EXPECT_TRUE(flagged("boxes", "box"));
    EXPECT_TRUE(flagged("berries", "berry"));
    EXPECT_TRUE(flagged("ёжик", "ёж"));
    EXPECT_TRUE(flagged("пчёлка", "пчела"));
    EXPECT_TRUE(flagged("bells", "bell")) << "an allowed pair allows only itself";
    EXPECT_FALSE(flagged("caterpillar", "cat"));
    EXPECT_FALSE(flagged("belly", "bell"));
    EXPECT_FALSE(flagged("бабушка", "бабочка"));
    // The exact count catches a false match among the words that no line above asks about, and a
    // pair reported twice.
    EXPECT_EQ(found.size(), 6u) << ::testing::PrintToString(found);
}

// The shipped ending rules, on forms that the alternating consonant or the soft sign hide.
TEST(PackSourcesTest, TheShippedEndingsFindRussianDiminutivesAndFemales) {
    std::ifstream file(std::string(WORD_DUEL_TEST_SOURCE_DIR) + "/../tools/content/Endings.txt");
    ASSERT_TRUE(file) << "Endings.txt";
    // With round brackets this would declare a function and not a string; the braces prevent that.
    const std::string rules{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    const std::vector<EndingRule> endings = ParseEndings(rules);
    struct Case {
        std::u16string word;
        std::u16string form;
    };
    const Case cases[] = {
        {u"кисть", u"кисточка"}, {u"кот", u"кошка"},    {u"рука", u"ручка"},   {u"нога", u"ножка"},
        {u"муха", u"мушка"},     {u"слон", u"слониха"}, {u"лиса", u"лисичка"}, {u"ёж", u"ёжик"},
    };
    for (const Case& c : cases) {
        // Each pair is checked as a list of its own, so a finding can only join its two words.
        // Exactly one is expected even where a pair meets at several stems, because a pair is
        // reported once.
        const std::vector<Finding> found = CheckNearDuplicates({c.word, c.form}, endings, {}, "pack.json");
        EXPECT_EQ(found.size(), 1u) << engine::text::ToUtf8(c.word) << " / " << engine::text::ToUtf8(c.form);
    }
}

TEST(PackSourcesTest, TheOrderRulesNameEachBreach) {
    // Block means: 100 words of 5 letters, then 100 of 4 (a fall of 1.0 letters).
    std::vector<std::u16string> words;
    std::vector<std::u16string> categories;
    // The 22 letters also give each word its first letter, taken in turn, so neighbours differ;
    // three categories in turn keep neighbours apart too. That leaves the fall in length as the
    // only breach, and the first check can compare the whole text.
    const std::u16string letters = u"abcdefghiklmnoprstuvwy";  // no rare letter
    for (std::size_t i = 0; i < 200; ++i) {
        std::u16string word(i < 100 ? 5 : 4, letters[(i * 7) % letters.size()]);
        word[0] = letters[i % letters.size()];
        words.push_back(word);
        categories.push_back(std::u16string(LanguagePack::CATEGORY_KEYS[i % 3]));
    }
    EXPECT_EQ(
        Joined(CheckOrder(Pack(words, categories), English(), "p.json")),
        "p.json: Words[100..]: the block's mean length is 4.00 after 5.00; it may fall by at most 0.3\n");

    words[10] = u"giraffe";           // too long for the opening
    // Word 20 begins with w and word 21 is filled with r, the letter at (21 * 7) % 22 = 15, so it
    // turns into "wrrrr".
    words[21][0] = words[20][0];      // two words with one first letter
    categories[41] = categories[40];  // two animals in a row
    // Places 60, 63 and 69 fit together in one window of ten alone, 60 to 69, so the expected
    // range is exact.
    words[60] = u"quack";
    words[63] = u"jazz";
    words[69] = u"oxen";  // three rare words in ten
    const std::vector<std::string> found = Rules(CheckOrder(Pack(words, categories), English(), "p.json"));
    const std::string all = ::testing::PrintToString(found);
    for (const char* expected : {
             "p.json: Words[10] \"giraffe\": the first 100 words have 3 to 5 letters",
             "p.json: Words[21] \"wrrrr\": begins with the letter of the word before it",
             "p.json: Words[41]",
             "p.json: Words[60..69]: 3 of 10 words in a row hold one of \"qxjz\"; at most 2 may",
         }) {
        bool seen = false;
        for (const std::string& rule : found) seen = seen || rule.find(expected) != std::string::npos;
        EXPECT_TRUE(seen) << expected << "\nin: " << all;
    }
}

TEST(PackSourcesTest, TheServingOrderKeepsTheRulesAndIsTheSameEveryTime) {
    // 400 made-up words over four tiers, lengths mixed, some with a rare letter, four categories.
    std::vector<SourceEntry> entries;
    const std::u16string letters = u"abcdefghiklmnoprstuvwy";  // no rare letter
    for (std::size_t i = 0; i < 400; ++i) {
        // The first 160 words are tier 1, more than the opening needs; the rest fall to tiers 2 to
        // 4 by i % 3.
        const int tier = i < 160 ? 1 : 2 + static_cast<int>(i % 3);
        const std::size_t length = tier == 1 ? 3 + i % 3 : 4 + (i * 5) % 5 + static_cast<std::size_t>(tier);
        std::u16string word(1, letters[(i * 7) % letters.size()]);
        while (word.size() + 2 < length) word += letters[(i + word.size() * 3) % letters.size()];
        // A rare letter for every 17th word, but only where the word already has a second letter;
        // the two places still to be filled stay free for the ending that tells the words apart.
        if (i % 17 == 0 && word.size() > 1)
            word[1] = u'q';
        // The number i written in base 22, the units last: 45 is 2 * 22 + 1, so word 45 ends in
        // "cb". Two such digits reach up to 483, so 400 words stay distinct.
        word += letters[i / letters.size() % letters.size()];  // two letters that keep the words apart
        word += letters[i % letters.size()];
        entries.push_back({word, u"a hint", std::u16string(LanguagePack::CATEGORY_KEYS[i % 4]), tier, i + 2});
    }
    const std::vector<std::size_t> order = ServingOrder(entries, English());
    ASSERT_EQ(order.size(), entries.size());
    std::vector<std::size_t> sorted = order;
    std::sort(sorted.begin(), sorted.end());
    // After sorting, a full order reads 0, 1, 2 and so on; a lost or doubled index shows at its
    // place. ASSERT stops the test here, as the indices are used to read entries below.
    for (std::size_t i = 0; i < sorted.size(); ++i) ASSERT_EQ(sorted[i], i) << "each word once";
    // Checked on the entries because a pack does not carry tiers: CheckOrder can judge the opening
    // by word length only.
    for (std::size_t i = 0; i < OPENING_WORDS; ++i) EXPECT_EQ(entries[order[i]].tier, 1) << i;

    LanguagePack pack;
    for (const std::size_t i : order) {
        pack.Words.push_back(entries[i].word);
        pack.Hints.push_back(entries[i].hint);
        pack.Categories.push_back(entries[i].category);
    }
    // The generator and the check hold the order rules in separate code, and this line is what
    // keeps them in agreement.
    EXPECT_EQ(Joined(CheckOrder(pack, English(), "p.json")), "");
    // A second run must match exactly, since content-check compares a pack with a freshly made one
    // byte by byte.
    EXPECT_EQ(ServingOrder(entries, English()), order);
    const std::string json = PackJson(entries, order, English());
    EXPECT_EQ(json.rfind("{\n  \"Language\": \"English\",\n  \"Words\": [\n", 0), 0u) << json.substr(0, 80);
    const LanguagePack read = tarvel::Scriptable::ParseLanguagePack(json, "p.json");
    EXPECT_EQ(read.Words, pack.Words);
    EXPECT_EQ(read.Categories, pack.Categories);
}

TEST(PackSourcesTest, OpponentNamesAreEnoughDistinctAndClearOfTheDenyList) {
    LanguagePack names;
    for (int i = 0; i < 99; ++i)
        names.Words.push_back(u"name" + std::u16string(1, u'a' + i % 26) + std::u16string(1, u'a' + i / 26));
    // With 102 names the list is long enough, so only these three are faulted: a denied word
    // inside a name, a repeat that differs in case alone, and a match in Cyrillic.
    names.Words.push_back(u"Pickleknob");
    names.Words.push_back(u"NAMEAA");
    names.Words.push_back(u"Бумбатерпук");
    const std::vector<std::string> found =
        Rules(CheckNames(names, "# slang\nknob\nпук\n\n# trademark-like\nzigzagoo\n", "names.json"));
    EXPECT_EQ(found, (std::vector<std::string>{
                         "names.json: Words[99] \"Pickleknob\": holds \"knob\", which the deny list refuses",
                         "names.json: Words[100] \"NAMEAA\": repeats Words[0]",
                         "names.json: Words[101] \"Бумбатерпук\": holds \"пук\", which the deny list refuses",
                     }));
    names.Words.resize(50);
    EXPECT_EQ(Rules(CheckNames(names, "", "names.json")),
              (std::vector<std::string>{"names.json: holds 50 names; a list holds at least 100"}));
}

TEST(PackSourcesTest, UsSpellingIsCheckedInTheWordsAndTheirHints) {
    const Speller speller;
    EXPECT_TRUE(speller.Knows(u"color"));
    EXPECT_FALSE(speller.Knows(u"colour"));
    LanguagePack pack = Pack({u"color", u"yogurt", u"colour"});
    // Hints stand at the index of their word: the second belongs to yogurt, which is spelled
    // right, so its finding must name the hint and not the word.
    pack.Hints = {u"Red or blue", u"Its flavour is tart", u"Red or blue"};
    EXPECT_EQ(Rules(CheckSpelling(pack, speller, "p.json")),
              (std::vector<std::string>{
                  "p.json: the hint of Words[1] \"yogurt\": \"flavour\" is not US English (hunspell en_US)",
                  "p.json: Words[2] \"colour\": \"colour\" is not US English (hunspell en_US)",
              }));
}

TEST(PackSourcesTest, TheReportCountsLengthsCategoriesAndPlacesTheRarestLetters) {
    // Letters are counted by word: e stands twice in queen and still counts as 1. Ten letters are
    // held by a single word (c d e f g i n s t z), and only the first five are listed.
    LanguagePack pack = Pack({u"cat", u"quiz", u"sofa", u"queen", u"dog"},
                             {u"Animal", u"School", u"At home", u"Jobs", u"Animal"});
    const std::string report = PackReport(pack, "p.json");
    EXPECT_NE(report.find("p.json: 5 words\n"), std::string::npos) << report;
    EXPECT_NE(report.find("per length: 3:2 4:2 5:1\n"), std::string::npos) << report;
    EXPECT_NE(report.find("per category: Animal:2 At home:1 Jobs:1 School:1\n"), std::string::npos) << report;
    EXPECT_NE(report.find("letters no word holds: b h j k l m p r v w x y\n"), std::string::npos) << report;
    // The five rarest of the rest, in alphabet order among equals, each with its words' places.
    EXPECT_NE(report.find("    c in 1: 0\n    d in 1: 4\n    e in 1: 3\n    f in 1: 2\n    g in 1: 4\n"),
              std::string::npos)
        << report;
    const std::string twice = PackReport(Pack({u"xab", u"aab", u"xba"}), "q.json");
    EXPECT_NE(twice.find("    x in 2: 0 2 (closest two 2 apart)\n"), std::string::npos) << twice;
}

}  // namespace
