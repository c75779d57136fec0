// The content field readers: an object refuses every key it does not know and names the key meant,
// in every kind of content file the game reads, with one wording: "FILE: ENTRY: RULE".

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "engine/core/ContentFields.h"
#include "game/scene/GameScene.h"
#include "support/ContentFiles.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The three explosion names share their first nine letters, so matching the beginning would not be
// enough: the closest whole name must win. "explosionupwards" is one letter's case and an added s
// away from explosionUpward and still counts as near.
TEST(ContentFieldsTest, TheNearestKnownNameIsTheOneMeant) {
    const std::vector<std::string> known = {"explosionForce", "explosionRadius", "explosionUpward", "node",
                                            "fracturedCopy"};
    const struct {
        const char* typed;
        const char* meant;  ///< "" when no known name is near enough
    } cases[] = {
        {"explosionFroce", "explosionForce"},    // two letters swapped
        {"explosionForc", "explosionForce"},     // one dropped
        {"explosionForcee", "explosionForce"},   // one added
        {"ExplosionRadius", "explosionRadius"},  // the case of one letter
        {"explosionupwards", "explosionUpward"},
        {"nod", "node"},
        {"mode", "node"},
        {"fracture", ""},  // five letters short: too far to be meant
        {"colour", ""},
        {"x", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(engine::NearestName(c.typed, known), c.meant);
    }
    EXPECT_EQ(engine::UnknownEntryRule("explosionFroce", known),
              "unknown entry; did you mean explosionForce?");
    // Nearness depends on the names given: "colour" had no match above, but with Color in the list
    // it is one letter's case and one u away.
    EXPECT_EQ(engine::UnknownEntryRule("colour", {"Tag", "Color"}), "unknown entry; did you mean Color?");
    // With nothing near enough the rule lists the known names instead, so the writer of the file
    // still learns what may stand there.
    EXPECT_EQ(engine::UnknownEntryRule("weight", {"mass", "drag"}),
              "unknown entry; the entries here are mass and drag");
}

TEST(ContentFieldsTest, EveryReaderWordsItsRuleAndNamesTheEntry) {
    const json layer = json::parse(R"({"node": "Layer0", "force": -3, "upward": "up", "loop": 1,
                                       "ease": "bounce", "parts": {}, "name": ""})");
    // Knows the keys of `layer` and one more, "tag", which the JSON lacks, to try an absent entry.
    // A key of `layer` left out of this list would make the constructor throw here, outside
    // `error`, and end the test.
    const engine::ContentObject object(layer, "Base.json", "layers[0]",
                                       {"node", "force", "upward", "loop", "ease", "parts", "name", "tag"});
    // Turns a read into text so that refusals and successes compare alike. Another type of
    // exception is not caught and fails the test.
    const auto error = [](const std::function<void()>& read) {
        try {
            read();
        } catch (const engine::ContentError& e) {
            return std::string(e.what());
        }
        return std::string("<no ContentError>");
    };
    EXPECT_EQ(object.Text("node"), "Layer0");
    // An absent entry gives the fallback; without one, the same entry is refused in the table
    // below.
    EXPECT_EQ(object.Text("tag", "Untagged"), "Untagged");
    // The range belongs to the call, not to the entry: -3 passes from -10 to 10 and is refused
    // below from 0 to 100.
    EXPECT_EQ(object.Whole("force", -10, 10), -3);
    const struct {
        std::function<void()> read;
        const char* message;
    } cases[] = {
        {[&] { object.Text("name"); }, "Base.json: layers[0].name: must be a non-empty text"},
        {[&] { object.Text("tag"); }, "Base.json: layers[0].tag: must be a non-empty text"},
        {[&] { object.Whole("force", 0, 100); },
         "Base.json: layers[0].force: must be a whole number from 0 to 100, not -3"},
        {[&] { object.Number("upward"); }, "Base.json: layers[0].upward: must be a number, not \"up\""},
        {[&] { object.Number("force", 0.5, 2); },
         "Base.json: layers[0].force: must be a number from 0.5 to 2, not -3"},
        {[&] { object.Flag("loop", false); }, "Base.json: layers[0].loop: must be true or false"},
        {[&] {
             object.Choice("ease", {"step", "linear", "smooth"});
         },
         "Base.json: layers[0].ease: must be one of step, linear or smooth, not \"bounce\""},
        {[&] { object.List("parts"); }, "Base.json: layers[0].parts: must be a list"},
        {[&] { object.Object("parts", {"Torso"}); }, "<no ContentError>"},
        {[&] {
             // No reader is called: building the object is enough to refuse a key outside its
             // list.
             engine::ContentObject(json::parse(R"({"Torso": 1, "Hed": 2})"), "T.json", "parts",
                                   {"Torso", "Head"});
         },
         "T.json: parts.Hed: unknown entry; did you mean Head?"},
        {[&] { engine::ContentObject(json::parse("[1]"), "T.json", "", {"model"}); },
         "T.json: file: must be an object"},
        {[&] {
             // "notes" is accepted without being in the list of known names, here with a list as
             // its value, so a content file can carry remarks.
             engine::ContentObject(json::parse(R"({"notes": ["why"], "model": 1})"), "T.json", "", {"model"});
         },
         "<no ContentError>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(error(c.read), c.message);
    }
}

/// A copy of the shipped content to spoil one file of at a time.
class MisspeltKeyTest : public testing_support::ContentFilesTest {
protected:
    void SetUp() override {
        ContentFilesTest::SetUp();
        root = dir / "content";
        // Works on a copy, so the spoiling and rewriting below do not touch the shipped files; the
        // recursive option brings the subfolders along.
        fs::copy(tarvel::SceneSetup::ContentRoot(), root, fs::copy_options::recursive);
    }

    /// The file's JSON, changed by `spoil` and written back; the message that loading the whole
    /// content is then refused with; the file as shipped again.
    std::string LoadWith(const std::string& file, const std::function<void(json&)>& spoil) {
        const fs::path path = root / file;
        // Keeps the file's exact text for the restore: the parsed JSON written back could lose its
        // layout.
        std::stringstream shipped;
        shipped << std::ifstream(path).rdbuf();
        json changed = json::parse(shipped.str());
        // Runs before the file is opened for writing, so a `spoil` that throws leaves the shipped
        // text in place.
        spoil(changed);
        std::ofstream(path, std::ios::trunc) << changed.dump(2);
        tarvel::SceneSetup::SceneOptions options;
        options.contentRoot = root.string();
        // The refusal is taken as text so that the restore below still runs after it; otherwise
        // the next case would start from a spoilt file.
        std::string message = ErrorOf([&] { tarvel::SceneSetup::LoadSceneContent(options); });
        std::ofstream(path, std::ios::trunc) << shipped.str();
        return message;
    }

    /// Renames `key` of `object` to `misspelt`, keeping its value.
    static void Rename(json& object, const std::string& key, const std::string& misspelt) {
        // A failed ASSERT leaves just this function, so the content then loads without the
        // misspelling and the caller's comparison fails too. Without the check, object[key] would
        // create a null entry for a key that is not there.
        ASSERT_TRUE(object.contains(key)) << key;
        object[misspelt] = object[key];
        object.erase(key);
    }

    fs::path root;
};

// The keys are spoilt at the top of a file, in nested objects, in list items and under the "*"
// part, to show that the message gives the full path to the entry, as in parts.*.collider.shap.
TEST_F(MisspeltKeyTest, EveryKindOfContentFileRefusesAMisspeltKeyNamingTheOneMeant) {
    const struct {
        const char* kind;
        const char* file;
        // Receives the whole file's JSON. Rename swaps a known key for a misspelt one, while the
        // animation state row adds "lop" beside what is there.
        std::function<void(json&)> spoil;
        const char* entryAndRule;  ///< after "<file>: "
    } cases[] = {
        {"base", "Arena/PlayerBase.json",
         [](json& j) { Rename(j["layers"][0], "explosionForce", "explosionFroce"); },
         "layers[0].explosionFroce: unknown entry; did you mean explosionForce?"},
        {"base debris", "Arena/EnemyBase.json", [](json& j) { Rename(j["debris"], "mass", "mas"); },
         "debris.mas: unknown entry; did you mean mass?"},
        {"base top", "Arena/PlayerBase.json", [](json& j) { Rename(j, "layers", "Layers"); },
         "Layers: unknown entry; did you mean layers?"},
        {"character", "Characters/Data/Cat.json", [](json& j) { Rename(j, "levelToUnlock", "levelToUnlok"); },
         "levelToUnlok: unknown entry; did you mean levelToUnlock?"},
        {"character template", "Characters/Templates/Default.json",
         [](json& j) { Rename(j["root"]["rigidBody"], "constraints", "constrains"); },
         "root.rigidBody.constrains: unknown entry; did you mean constraints?"},
        {"character part", "Characters/Templates/Default.json",
         [](json& j) { Rename(j["parts"]["*"]["collider"], "shape", "shap"); },
         "parts.*.collider.shap: unknown entry; did you mean shape?"},
        {"animation state", "Animations/Character.json", [](json& j) { j["states"][0]["lop"] = true; },
         "states[0].lop: unknown entry; did you mean loop?"},
        {"animation transition", "Animations/Screens.json",
         [](json& j) { Rename(j["transitions"][0], "trigger", "triger"); },
         "transitions[0].triger: unknown entry; did you mean trigger?"},
        {"colour list", "Colors/Key.json", [](json& j) { Rename(j["colors"][1], "Color", "Colour"); },
         "colors[1].Colour: unknown entry; did you mean Color?"},
        {"sounds", "Audio/Sounds.json", [](json& j) { Rename(j["Music"][0], "volume", "volum"); },
         "Music[0].volum: unknown entry; did you mean volume?"},
        {"word pack", "LanguagePacks/English.json", [](json& j) { Rename(j, "Hints", "Hint"); },
         "Hint: unknown entry; did you mean Hints?"},
        {"screen", "Screens/Menu.json", [](json& j) { Rename(j["Title"], "anchor", "anchr"); },
         "Title.anchr: unknown entry; did you mean anchor?"},
        {"theme", "Screens/Theme.json", [](json& j) { Rename(j, "Spacing", "Spaceing"); },
         "Spaceing: unknown entry; did you mean Spacing?"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        // The strings are compared whole, so the message must begin with the copy's full path and
        // hold nothing after the rule.
        EXPECT_EQ(LoadWith(c.file, c.spoil), (root / c.file).string() + ": " + c.entryAndRule);
    }
    // Restored, the content loads again: each case failed for its own key alone.
    EXPECT_EQ(LoadWith("Arena/PlayerBase.json", [](json&) {}), "<no ContentError>");
}

}  // namespace
