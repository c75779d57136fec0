// The category chip above the hint, through the real scene and the trace: hidden unless switched on,
// and then showing the category of each battle's word, or nothing for a pack without categories.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "engine/platform/Text.h"
#include "engine/ui/RectTransform.h"
#include "game/scene/GameSession.h"
#include "game/ui/UIutils/UIutils.h"
#include "support/GameFixture.h"

namespace {

using testing_support::GameFixture;

class CategoryChipTest : public GameFixture {
protected:
    /// Starts the game on a pack of three words, with their categories when `categories` is set.
    void StartOn(bool categories, bool shown) {
        nlohmann::json pack{{"Language", "English"},
                            {"Words", {"owl", "sofa", "drum"}},
                            {"Hints", {"Hoots at night", "Long soft seat", "Beaten with sticks"}}};
        if (categories)
            pack["Categories"] = {"Animal", "At home", "Music"};
        const auto path = DataDir() / "pack.json";
        std::ofstream(path) << pack.dump();
        tarvel::SceneSetup::SceneOptions options;
        options.packFile = path.string();
        StartGame(options);
        Session().SetCategoryShown(shown);
    }
    engine::Object& Face() { return *Session().Scene().Find("CategoryChipFace", true); }
    std::string Label() {
        return engine::text::ToUtf8(Session()
                                        .Scene()
                                        .Find("CategoryLabel", true)
                                        ->GetComponent<tarvel::UI::UIutils::UITextPanel>()
                                        ->Text());
    }
};

TEST_F(CategoryChipTest, ShownItNamesEachWordsCategoryAboveTheHint) {
    StartOn(true, true);
    EXPECT_FALSE(Face().ActiveInHierarchy()) << "no word yet on the menu";
    Script("click PlayButton\nwait 2");
    EXPECT_TRUE(Face().ActiveInHierarchy());
    EXPECT_EQ(Label(), "Animal");
    // Left, the battle's word counts as played: the next battle has the next word.
    ASSERT_TRUE(Session().Back());
    Script("wait 2\nclick PlayButton\nwait 2");
    EXPECT_EQ(Label(), "At home");
    const auto lines = Lines("category");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["category"], "Animal");
    EXPECT_EQ(lines[1]["category"], "At home");

    // Above the hint, on the same line through the middle.
    const auto rect = [this](const char* name) {
        return Session().Scene().Find(name, true)->GetComponent<engine::ui::RectTransform>()->WorldRect();
    };
    EXPECT_LT(rect("CategoryChip").Center().y, rect("Hint").Center().y);
}

struct HiddenCase {
    const char* name;
    bool categories, shown;
};

class HiddenChipTest : public CategoryChipTest, public ::testing::WithParamInterface<HiddenCase> {};

TEST_P(HiddenChipTest, HiddenByDefaultOrForAPackWithoutCategories) {
    const HiddenCase& c = GetParam();
    StartOn(c.categories, c.shown);
    Script("click PlayButton\nwait 2");
    EXPECT_EQ(Lines("word").size(), 1u);
    EXPECT_FALSE(Face().ActiveInHierarchy());
    if (!c.shown) {
        EXPECT_TRUE(Lines("category").empty()) << "a chip that is off leaves the trace as it was";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, HiddenChipTest,
                         ::testing::Values(HiddenCase{"ChipOff", true, false}, HiddenCase{"NoCategories", false, true}),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
