// The screens' layout content, the palette and the theme: what bad layout content is refused with
// (a file that is no JSON object, or not one at all, as every content file is), the defaults of a
// placement, font sizes by the type scale, and that a bad screen file or a missing picture stops
// the start before the scene exists.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "game/scene/GameScene.h"
#include "game/scene/LayoutFile.h"
#include "support/ContentFiles.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using tarvel::SceneSetup::ContentRoot;
using tarvel::Scriptable::ContentError;

// The cases start from the shipped files and spoil one thing each, so the error that comes back
// must be about that one thing.
class ScreenLayoutTest : public testing_support::ContentFilesTest {
protected:
    // Returns a fresh copy on each call, so a case can spoil it freely. A missing file throws
    // here, because an empty stream is no JSON.
    static json Shipped(const std::string& relative) {
        std::ifstream in(ContentRoot() + "/" + relative);
        return json::parse(in);
    }
    // Layout loaders need the type scale to turn a named font size into a number. The second
    // argument is the folder that the theme's picture paths start from.
    static tarvel::SceneSetup::TypeScale Types() {
        return tarvel::SceneSetup::LoadTheme(ContentRoot() + "/Screens/Theme.json", ContentRoot()).type;
    }
};

// One way to break a good file and the message it must cause. The theme test uses it too and
// leaves `screen` empty, since it has only one file to break.
struct BadLayout {
    std::string name;
    std::string screen;  ///< "Menu", "Battle", "Selector", "Panel" or "Debug": which shipped file is broken
    // Changes the parsed file in place before it is written out for the loader.
    std::function<void(json&)> spoil;
    std::string entry;  ///< how the message names the entry
    std::string rule;   ///< a fragment of the broken rule
};

// Additions are made beside the good entries: "Titel" is a copy and "Title" stays, so the unknown
// entry is the only fault and no "is missing" can come first. Names taken from the file are made
// fit to print: 1000 letters are cut to 60 with the length added, and a line break is shown as \n.
TEST_F(ScreenLayoutTest, BadLayoutsAreRefusedNamingFileEntryAndRule) {
    const BadLayout cases[] = {
        {"missing entry", "Menu", [](json& j) { j.erase("Title"); }, "Title", "is missing"},
        {"entry not an object", "Menu", [](json& j) { j["Title"] = 3; }, "Title", "must be an object"},
        {"anchor a text", "Menu", [](json& j) { j["Title"]["anchor"] = "middle"; }, "Title",
         "needs 'anchor' as [x, y]"},
        {"anchor of three", "Menu",
         [](json& j) {
             // A braced list of numbers becomes a JSON array. All three values lie between 0 and
             // 1, so only their count breaks the rule.
             j["PlayButton"]["anchor"] = {0.5, 0.5, 0};
         },
         "PlayButton", "needs 'anchor' as [x, y]"},
        {"size missing", "Menu", [](json& j) { j["PlayButton"].erase("size"); }, "PlayButton",
         "needs 'size' as [x, y]"},
        {"anchor off the parent", "Menu",
         [](json& j) {
             // Only x is out of range; the 0 for y is a legal edge. One bad part is enough to
             // refuse the pair.
             j["Title"]["anchor"] = {1.5, 0};
         },
         "Title", "'anchor' must lie between 0 and 1"},
        {"empty size", "Menu",
         [](json& j) {
             // A size must be above 0 in both directions, so the good width of 900 does not save
             // it.
             j["Title"]["size"] = {900, 0};
         },
         "Title", "'size' must be above 0"},
        {"font size a text", "Menu", [](json& j) { j["CharactersButton"]["fontSize"] = "56"; },
         "CharactersButton", "needs 'fontSize' as a number above 0 or a size of the type scale"},
        {"font size off the type scale", "Menu", [](json& j) { j["Title"]["fontSize"] = "huge"; }, "Title",
         "needs 'fontSize' as a number above 0 or a size of the type scale (body, button, caption"},
        {"misspelt field", "Menu", [](json& j) { j["Title"]["fontsize"] = 120; }, "Title.fontsize",
         "unknown entry; did you mean fontSize?"},
        {"misspelt entry", "Menu", [](json& j) { j["Titel"] = j["Title"]; }, "Titel",
         "unknown entry; did you mean Title?"},
        {"unknown entry of a thousand letters", "Menu", [](json& j) { j[std::string(1000, 'T')] = 1; },
         std::string(60, 'T') + "… (1000 bytes)",
         "unknown entry; the entries here are CharactersButton, HowToPlayButton, PlayButton, SettingsButton, "
         "Sheet, StatsButton and Title"},
        {"unknown field with a line break", "Menu", [](json& j) { j["Title"]["font\nSize"] = 1; },
         "Title.font\\nSize", "unknown entry; did you mean fontSize?"},
        {"pivot off the object", "Battle",
         [](json& j) {
             // The 0 is allowed and the -1 is not, so the lower bound is tested on y alone.
             j["BackToMenuButton"]["pivot"] = {0, -1};
         },
         "BackToMenuButton", "'pivot' must lie between 0 and 1"},
        {"heart step missing", "Battle", [](json& j) { j["Heart"].erase("step"); }, "Heart",
         "needs 'step' as [x, y]"},
        {"columns a fraction", "Battle", [](json& j) { j["Keys"]["columns"] = 10.5; }, "Keys",
         "needs 'columns' as a whole number above 0"},
        {"no columns", "Battle", [](json& j) { j["Cells"]["columns"] = 0; }, "Cells",
         "needs 'columns' as a whole number above 0"},
        {"negative spacing", "Battle",
         [](json& j) {
             // Unlike a size, spacing may be 0; only a value below it is refused.
             j["Keys"]["spacing"] = {8, -1};
         },
         "Keys", "'spacing' must not be below 0"},
        {"tiles without columns", "Selector", [](json& j) { j["Tiles"].erase("columns"); }, "Tiles",
         "needs 'columns' as a whole number above 0"},
        {"a typing limit on the name, which names no longer have", "Panel",
         [](json& j) { j["NameField"]["characterLimit"] = 12; }, "NameField.characterLimit",
         "unknown entry; the entries here are anchor, fontSize, pivot, position and size"},
        {"slider without a top", "Debug", [](json& j) { j["TimeScaleSlider"].erase("max"); },
         "TimeScaleSlider", "needs 'max' as a number above 0"},
        {"slider starting beyond its top", "Debug", [](json& j) { j["TimeScaleSlider"]["start"] = 5; },
         "TimeScaleSlider", "'start' must not be above 'max'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        json layout = Shipped("Screens/" + c.screen + ".json");
        c.spoil(layout);
        const std::string path = Write(c.screen + ".json", layout.dump());
        const tarvel::SceneSetup::TypeScale types = Types();
        const std::string message = ErrorOf([&] {
            // The name picks the loader, and whatever is not one of the first four goes to the
            // debug loader. A case for a new screen needs its own branch here, or the wrong loader
            // will read it.
            if (c.screen == "Menu")
                tarvel::SceneSetup::LoadMenuLayout(path, types);
            else if (c.screen == "Battle")
                tarvel::SceneSetup::LoadBattleLayout(path, types);
            else if (c.screen == "Selector")
                tarvel::SceneSetup::LoadSelectorLayout(path, types);
            else if (c.screen == "Panel")
                tarvel::SceneSetup::LoadPanelLayout(path, types);
            else
                tarvel::SceneSetup::LoadDebugLayout(path, types);
        });
        // The colon on both sides of the entry makes the match exact: a message about
        // "Title.fontsize" does not pass for one about "Title".
        EXPECT_NE(message.find(path + ": " + c.entry + ": "), std::string::npos) << message;
        EXPECT_NE(message.find(c.rule), std::string::npos) << message;
    }
}

// Crosses eight broken files with eight loaders, 64 loads in all, so that no loader can word or
// check these faults in its own way.
TEST_F(ScreenLayoutTest, BrokenScreenFilesAreRefusedNamingTheFileAndWhereTheyGoWrong) {
    const std::string fifo = (dir / "fifo.json").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    fs::create_directory(dir / "folder.json");
    // One byte over the limit, and otherwise a good screen file.
    std::string large = R"({"Title": {"anchor": [0.5, 0.25], "size": [900, 200]}})";
    // Pads with spaces up to the limit plus one byte: 4194304 + 1 = 4194305. Spaces after the
    // closing brace are legal JSON, so the size is the only thing wrong.
    large.append(tarvel::Scriptable::MAX_CONTENT_FILE_BYTES + 1 - large.size(), ' ');
    // Columns count from 1 and mark where reading stopped. With the comma missing, that is the end
    // of the unexpected "size", column 40. The short text has 32 characters, so its end is met at
    // column 33. The stray byte is the 12th of its line.
    const struct {
        std::string name;
        std::string path;
        std::string rule;  ///< how the message goes on after "FILE: file: "
    } cases[] = {
        {"a comma missing on the second line",
         Write("comma.json", "{\n  \"Title\": {\"anchor\": [0.5, 0.25] \"size\": [900, 200]}\n}"),
         "is not valid JSON: line 2, column 40: syntax error while parsing object"},
        {"cut short", Write("short.json", R"({"Title": {"anchor": [0.5, 0.25])"),
         "is not valid JSON: line 1, column 33: syntax error while parsing object"},
        {"not UTF-8", Write("latin1.json", "{\"Title\": \"\xff\"}"),
         "must be UTF-8 text: line 1, column 12: the byte \\xFF is not UTF-8"},
        {"a list, not an object", Write("list.json", R"([{"anchor": [0.5, 0.25]}])"),
         "must be a JSON object of named entries"},
        {"a FIFO", fifo, "is a FIFO, not a regular file"},  // opening it must not wait for a writer
        {"a folder", (dir / "folder.json").string(), "is a folder, not a file"},
        {"too large", Write("large.json", large), "is larger than 4 MB (4194305 bytes)"},
        {"absent", (dir / "absent.json").string(), "cannot be opened: No such file or directory"},
    };
    // Loaded once, outside the loops; the loaders below capture it by reference.
    const tarvel::SceneSetup::TypeScale types = Types();
    // Wraps the loaders in one signature. The theme is the odd one out: it defines the type scale,
    // so it takes the content folder instead.
    const std::pair<std::string, std::function<void(const std::string&)>> loaders[] = {
        {"menu", [&](const std::string& p) { tarvel::SceneSetup::LoadMenuLayout(p, types); }},
        {"battle", [&](const std::string& p) { tarvel::SceneSetup::LoadBattleLayout(p, types); }},
        {"selector", [&](const std::string& p) { tarvel::SceneSetup::LoadSelectorLayout(p, types); }},
        {"panel", [&](const std::string& p) { tarvel::SceneSetup::LoadPanelLayout(p, types); }},
        {"debug", [&](const std::string& p) { tarvel::SceneSetup::LoadDebugLayout(p, types); }},
        {"result popup", [&](const std::string& p) { tarvel::SceneSetup::LoadResultPopupLayout(p, types); }},
        {"unlock popup", [&](const std::string& p) { tarvel::SceneSetup::LoadUnlockPopupLayout(p, types); }},
        {"theme", [&](const std::string& p) { tarvel::SceneSetup::LoadTheme(p, ContentRoot()); }},
    };
    for (const auto& c : cases) {
        for (const auto& [screen, load] : loaders) {
            SCOPED_TRACE(c.name + ", as the " + screen);
            // Caught by hand because the test needs the error object, not just its text. Only
            // `ContentError` is handled: any other exception leaves the loop and fails the test.
            try {
                load(c.path);
                ADD_FAILURE() << "loaded";
            } catch (const ContentError& error) {
                const std::string message = error.what();
                // `rfind` with position 0 looks only at the start, so the message must begin with
                // the path and the rule; finding them further on is not enough.
                EXPECT_EQ(message.rfind(c.path + ": file: " + c.rule, 0), 0u) << message;
                EXPECT_EQ(error.File(), c.path) << "the start tells a bad pack from bad game content by it";
            }
        }
    }
}

TEST_F(ScreenLayoutTest, APlacementPivotsOnItsAnchorAndSitsOnItUnlessToldOtherwise) {
    tarvel::SceneSetup::LayoutFile file(Write("Screen.json",
                                              R"({"Plain": {"anchor": [0.25, 1], "size": [10, 20]},
            "Moved": {"anchor": [0, 0], "size": [10, 20], "position": [-5, 7], "pivot": [1, 0.5]}})"));
    // "Plain" gives no pivot and takes its anchor, (0.25, 1), and without a position it sits at
    // offset 0.
    const auto plain = file.Place("Plain");
    EXPECT_EQ(plain.pivot, glm::vec2(0.25f, 1.0f));
    EXPECT_EQ(plain.position, glm::vec2(0.0f));
    // "Moved" has its anchor at (0, 0) but a pivot of its own, which wins over the default.
    // Positions are offsets and may be negative.
    const auto moved = file.Place("Moved");
    EXPECT_EQ(moved.pivot, glm::vec2(1.0f, 0.5f));
    EXPECT_EQ(moved.position, glm::vec2(-5.0f, 7.0f));
    EXPECT_EQ(moved.size, glm::vec2(10.0f, 20.0f));
    // By now both entries and all their fields have been asked for, so nothing counts as unknown.
    EXPECT_NO_THROW(file.CheckAllRead());
}

// The scale is given here, not taken from the shipped theme, so a change of the theme's sizes
// cannot break the test. "title" is looked up and gives 96; 31 is not in the scale and is used as
// it stands.
TEST_F(ScreenLayoutTest, AFontSizeNamesASizeOfTheThemesTypeScale) {
    tarvel::SceneSetup::LayoutFile file(
        Write("Screen.json", R"({"Named": {"anchor": [0.5, 0.5], "size": [10, 20],
            "fontSize": "title"}, "Plain": {"anchor": [0.5, 0.5], "size": [10, 20], "fontSize": 31}})"),
        {{"title", 96.0f}, {"body", 52.0f}});
    EXPECT_EQ(file.PlaceText("Named").fontSize, 96.0f);
    EXPECT_EQ(file.PlaceText("Plain").fontSize, 31.0f);
}

TEST_F(ScreenLayoutTest, PaletteHoldsEveryTagTheScreensPaintWithAndNoOther) {
    json palette = Shipped("Colors/Palette.json");
    // The unspoiled palette must load first; otherwise the refusals below would prove nothing.
    EXPECT_NO_THROW(tarvel::SceneSetup::LoadPalette(Write("Palette.json", palette.dump())));
    for (std::size_t i = 0; i < palette["colors"].size(); ++i) {
        // A new copy each round, so exactly one tag is missing at a time. The tag is read before
        // the erase, which moves the next colour into its place.
        json without = palette;
        const std::string tag = without["colors"][i]["Tag"];
        without["colors"].erase(i);
        const std::string path = Write("Palette.json", without.dump());
        const std::string message = ErrorOf([&] { tarvel::SceneSetup::LoadPalette(path); });
        EXPECT_NE(message.find(path + ": colors: needs the tag '" + tag + "'"), std::string::npos) << message;
    }
    // A colour nobody paints with (a near-copy of another, kept "just in case") is refused.
    json extra = palette;
    // The colour itself is well-formed, so the refusal can only come from the tag. Together with
    // the loop, this pins the set of tags from both sides: none missing, none extra.
    extra["colors"].push_back({{"Tag", "panel"}, {"Color", {0.95, 0.93, 0.88, 1}}});
    const std::string path = Write("Palette.json", extra.dump());
    const std::string message = ErrorOf([&] { tarvel::SceneSetup::LoadPalette(path); });
    EXPECT_NE(message.find(path + ": colors: the tag 'panel' is not a colour of the palette"),
              std::string::npos)
        << message;
}

// The theme's pictures are looked up in a copied folder, so a broken one can be added without
// touching the shipped content. All the shipped icons are copied because the icons a case leaves
// alone must still be readable.
TEST_F(ScreenLayoutTest, BadThemesAreRefusedNamingFileEntryAndRule) {
    const fs::path content = dir / "content";
    fs::create_directories(content / "Icons");
    for (const auto& icon : fs::directory_iterator(fs::path(ContentRoot()) / "Icons"))
        fs::copy(icon.path(), content / "Icons" / icon.path().filename());
    // A file that exists but holds no complete picture. It must be refused as "Hart.svg", which
    // does not exist, is: the loader has to read the picture, not just find it.
    std::ofstream(content / "Icons" / "Broken.svg") << "<svg";
    // The unknown "Radii" is a copy of "Radius", which stays, so nothing required is missing and
    // only the unknown name is at fault.
    const BadLayout cases[] = {
        {"radius missing", "", [](json& j) { j["Radius"].erase("key"); }, "Radius",
         "needs 'key' as a number above 0"},
        {"shadow offset of one number", "", [](json& j) { j["LowShadow"]["offset"] = 7; }, "LowShadow",
         "needs 'offset' as [x, y]"},
        {"icon missing", "", [](json& j) { j["Icons"].erase("lock"); }, "Icons",
         "needs 'lock' as the path of a picture"},
        {"icon of no file", "", [](json& j) { j["Icons"]["heart"] = "Icons/Hart.svg"; }, "Icons",
         "'heart' names a picture that cannot be read: "},
        {"icon that is no picture", "", [](json& j) { j["Icons"]["heart"] = "Icons/Broken.svg"; }, "Icons",
         "'heart' names a picture that cannot be read: "},
        {"type size of zero", "", [](json& j) { j["Type"]["body"] = 0; }, "Type",
         "needs 'body' as a number above 0"},
        {"unknown entry", "", [](json& j) { j["Radii"] = j["Radius"]; }, "Radii",
         "unknown entry; did you mean Radius?"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        json theme = Shipped("Screens/Theme.json");
        c.spoil(theme);
        const std::string path = Write("Theme.json", theme.dump());
        // The spoiled theme lies outside `content`, which works because picture paths start from
        // the folder passed here and not from the theme's own.
        const std::string message = ErrorOf([&] { tarvel::SceneSetup::LoadTheme(path, content.string()); });
        EXPECT_NE(message.find(path + ": " + c.entry + ": "), std::string::npos) << message;
        EXPECT_NE(message.find(c.rule), std::string::npos) << message;
    }
}

TEST_F(ScreenLayoutTest, BadScreenFileStopsTheStartWithTheReason) {
    const fs::path content = dir / "content";
    // `recursive` is needed: without it only the files directly in the root would be copied, and
    // the subfolders would be missing.
    fs::copy(ContentRoot(), content, fs::copy_options::recursive);
    json battle = Shipped("Screens/Battle.json");
    battle["Keys"]["columns"] = "eleven";
    // Opening the stream empties the copied file first, so only the spoiled layout is left in it.
    std::ofstream(content / "Screens" / "Battle.json") << battle.dump();
    // Runs the real start on the copied content, so this also covers what the loader tests cannot:
    // the exit code and the words printed before the error.
    const auto [exitCode, stderrText] = StartGameOn(content);
    EXPECT_EQ(exitCode, 1);
    EXPECT_NE(stderrText.find("word-duel: bad content: " + (content / "Screens" / "Battle.json").string() +
                              ": Keys: needs 'columns' as a whole number above 0"),
              std::string::npos)
        << stderrText;
}

// Every JSON file is good here; only a picture that the theme names is gone. The message therefore
// points at Theme.json and its 'heartEmpty' entry, where the path is written. The reason after the
// last colon is left unchecked.
TEST_F(ScreenLayoutTest, AMissingPictureStopsTheStartNotTheGameLater) {
    const fs::path content = dir / "content";
    fs::copy(ContentRoot(), content, fs::copy_options::recursive);
    fs::remove(content / "Icons" / "HeartEmpty.svg");
    const auto [exitCode, stderrText] = StartGameOn(content);
    EXPECT_EQ(exitCode, 1);
    EXPECT_NE(stderrText.find("word-duel: bad content: " + (content / "Screens" / "Theme.json").string() +
                              ": Icons: 'heartEmpty' names a picture that cannot be read: "),
              std::string::npos)
        << stderrText;
}

}  // namespace
