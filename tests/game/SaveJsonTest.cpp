/*
 * Compares records with the JSON that PlayerSaveJson makes of them and feeds JSON text back
 * through FromJson. Dump prints a record in compact form, so the printing tests match whole
 * strings, order of fields included. Parsing hands back a save or an error text, and the tests
 * check the save before they dereference it.
 */
#include "game/managers/PlayerSaveJson.h"

#include <gtest/gtest.h>

namespace {

using tarvel::Managers::PlayerSaveJson;

std::string Dump(const PlayerSave& save) {
    return PlayerSaveJson::ToJson(save).dump();
}

// A new record prints an empty name but a null selection, so the two kinds of absent text stay
// apart. The level is not set anywhere here: exp 12 gives 12 / 5 = 2.
TEST(SaveJson, ShowsTheStoredFieldsWithNullsForNullTexts) {
    EXPECT_EQ(Dump(PlayerSave()),
              R"({"exp":5,"level":1,"name":"","words":[],"selected":null,"unlockShown":{}})");

    PlayerSave save;
    save.SetPlayerExp(12);
    save.SetPlayerName(std::nullopt);
    save.CompletedWords = {u"кот", u"cat", u"кот"};
    save.StoreCharacterSelected(u"Knight");
    save.StoreUnlockShown({{u"Rogue", true}, {u"Knight", false}});
    EXPECT_EQ(Dump(save),
              "{\"exp\":12,\"level\":2,\"name\":null,\"words\":[\"\u043a\u043e\u0442\",\"cat\","
              "\"\u043a\u043e\u0442\"],"
              "\"selected\":\"Knight\",\"unlockShown\":{\"Rogue\":true,\"Knight\":false}}");

    PlayerSaveJson::Parsed parsed = PlayerSaveJson::FromJson(Dump(save));
    ASSERT_TRUE(parsed.save) << parsed.error;
    EXPECT_TRUE(*parsed.save == save) << "what show prints, import takes back unchanged";

    // A null word that a save file held is null here too, and comes back as one.
    save.CompletedWords = {u"cat", u"", u""};
    // Words 1 and 2 are both empty texts in memory, and the stored index alone tells them apart:
    // index 1 prints as null, index 2 as "".
    save.StoreNullWords({1});
    EXPECT_EQ(PlayerSaveJson::ToJson(save)["words"].dump(), R"(["cat",null,""])");
    parsed = PlayerSaveJson::FromJson(Dump(save));
    ASSERT_TRUE(parsed.save) << parsed.error;
    EXPECT_TRUE(*parsed.save == save);
}

TEST(SaveJson, MissingFieldsKeepTheValuesOfANewRecord) {
    PlayerSaveJson::Parsed parsed = PlayerSaveJson::FromJson(R"({"exp":-7,"words":["a"]})");
    ASSERT_TRUE(parsed.save) << parsed.error;
    PlayerSave expected;
    expected.SetPlayerExp(-7);
    expected.CompletedWords = {u"a"};
    EXPECT_TRUE(*parsed.save == expected);
}

// The match is anchored at the start of the message, so a case may give just the beginning of a
// longer error. The field path comes first, with an index or key where the fault is inside a
// value, as in words[1].
TEST(SaveJson, RejectsWrongJsonNamingTheField) {
    const std::pair<const char*, const char*> cases[] = {
        {R"({"exp":5,)", "not valid JSON: "},
        {R"([1,2])", "record: expected a JSON object"},
        {R"({"exp":5,"coins":3})", "coins: is not a field of the record"},
        {R"({"exp":"5"})", "exp: expected a whole number from -2147483648 to 2147483647"},
        {R"({"exp":1.5})", "exp: expected a whole number"},
        {R"({"exp":2147483648})", "exp: expected a whole number"},
        {R"({"exp":-2147483649})", "exp: expected a whole number"},
        {R"({"exp":10,"level":1})", "level: 1 does not match exp 10 (level 2)"},
        {R"({"name":5})", "name: expected a text or null"},
        {R"({"words":"cat"})", "words: expected an array of texts"},
        {R"({"words":["cat",5]})", "words[1]: expected a text"},
        {R"({"selected":[]})", "selected: expected a text or null"},
        {R"({"unlockShown":[]})", "unlockShown: expected an object"},
        {R"({"unlockShown":{"Mage":1}})", "unlockShown.Mage: expected true or false"},
    };
    for (auto [json, error] : cases) {
        PlayerSaveJson::Parsed parsed = PlayerSaveJson::FromJson(json);
        EXPECT_FALSE(parsed.save) << json;
        EXPECT_EQ(parsed.error.rfind(error, 0), 0u) << json << " gave: " << parsed.error;
    }
    // The largest exp is accepted with its matching level: 2147483647 / 5 is 429496729 after
    // truncation.
    EXPECT_TRUE(PlayerSaveJson::FromJson(R"({"exp":2147483647,"level":429496729})").save);
}

}  // namespace
