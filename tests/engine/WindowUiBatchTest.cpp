// The UI pass's triangles: drawing order, what is left out, the fill amount, and text placed
// centred and wrapped in its rect at the same canvas size whatever the scale it is shown at.

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/ProcessState.h"
#include "engine/core/Scene.h"
#include "engine/platform/Font.h"
#include "engine/render/GlyphAtlas.h"
#include "engine/render/UiBatch.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace {

using engine::render::UiVertex;

const engine::ui::Color kBlue{0, 0, 1, 1};
const engine::ui::Color kRed{1, 0, 0, 1};
const engine::ui::Color kGreen{0, 1, 0, 1};
const engine::ui::Color kInk{0.1f, 0.1f, 0.1f, 1};
const engine::ui::Color kHint{0.2f, 0.3f, 0.4f, 1};

struct Box {
    glm::vec2 min{1e9f};
    glm::vec2 max{-1e9f};
    int vertices = 0;
};

class WindowUiBatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::ResetProcessState();
        scene.MakeActive();
        canvas = &scene.CreateObject("Canvas");
        canvas->AddComponent<engine::ui::Canvas>();
        canvas->AddComponent<engine::ui::RectTransform>();
    }
    void TearDown() override { engine::ResetProcessState(); }

    engine::Object& Place(const std::string& name, engine::Object* parent, glm::vec2 min, glm::vec2 size) {
        engine::Object& object = scene.CreateObject(name, parent ? parent : canvas);
        auto& rect = object.AddComponent<engine::ui::RectTransform>();
        rect.Place({0, 0}, size, min);
        return object;
    }
    engine::ui::Image& Image(engine::Object& object, const engine::ui::Color& color) {
        auto& image = object.AddComponent<engine::ui::Image>();
        image.SetColor(color);
        return image;
    }
    engine::ui::Text& Label(engine::Object& object, const std::u16string& text, float size,
                            const engine::ui::Color& color) {
        auto& label = object.AddComponent<engine::ui::Text>();
        label.SetText(text);
        label.SetFontSize(size);
        label.SetColor(color);
        return label;
    }
    /// The bounds of the vertices of one colour.
    static Box BoxOf(const std::vector<UiVertex>& vertices, const engine::ui::Color& color) {
        Box box;
        for (const UiVertex& vertex : vertices)
            if (vertex.color == color) {
                box.min = glm::min(box.min, vertex.position);
                box.max = glm::max(box.max, vertex.position);
                ++box.vertices;
            }
        return box;
    }

    engine::Scene scene;
    engine::Object* canvas = nullptr;
    engine::Font font{engine::Font::FindFile()};
    engine::render::GlyphAtlas atlas{font};
    engine::render::UiBatch batch{atlas};
};

TEST_F(WindowUiBatchTest, ParentsDrawBeforeChildrenAndInactiveTreesDrawNothing) {
    engine::Object& panel = Place("Panel", nullptr, {100, 200}, {400, 50});
    Image(panel, kBlue);
    Image(Place("Bar", &panel, {0, 0}, {400, 50}), kRed).SetFillAmount(0.25f);
    engine::Object& hidden = Place("Hidden", nullptr, {0, 0}, {1080, 1920});
    Image(Place("UnderHidden", &hidden, {0, 0}, {10, 10}), kGreen);
    hidden.SetActive(false);
    Image(Place("Disabled", nullptr, {0, 0}, {10, 10}), kGreen).SetEnabled(false);

    batch.Build(scene, 1.0f);
    const auto& vertices = batch.Vertices();
    ASSERT_EQ(vertices.size(), 12u);
    EXPECT_TRUE(
        std::all_of(vertices.begin(), vertices.begin() + 6, [](auto& v) { return v.color == kBlue; }));
    EXPECT_TRUE(std::all_of(vertices.begin() + 6, vertices.end(), [](auto& v) { return v.color == kRed; }));
    const Box bar = BoxOf(vertices, kRed);
    EXPECT_EQ(bar.min, glm::vec2(100, 200));
    EXPECT_EQ(bar.max, glm::vec2(200, 250));  // a quarter of 400 from the left
}

TEST_F(WindowUiBatchTest, TextIsCentredInItsRectAtTheSameSizeAtAnyScale) {
    Label(Place("Title", nullptr, {0, 100}, {1080, 200}), u"Word Duel", 120, kInk);
    batch.Build(scene, 1.0f);
    const Box full = BoxOf(batch.Vertices(), kInk);
    ASSERT_EQ(full.vertices, 6 * 8);  // eight glyphs; the space draws nothing
    EXPECT_NEAR((full.min.x + full.max.x) / 2, 540, 6);
    EXPECT_NEAR((full.min.y + full.max.y) / 2, 200, 20);
    EXPECT_GT(full.max.x - full.min.x, 400);

    batch.Build(scene, 0.5f);
    const Box half = BoxOf(batch.Vertices(), kInk);
    EXPECT_NEAR(half.max.x - half.min.x, full.max.x - full.min.x, 12);
    EXPECT_NEAR((half.min.x + half.max.x) / 2, 540, 6);
}

TEST_F(WindowUiBatchTest, LongTextWrapsAtSpacesInsideItsRect) {
    Label(Place("Hint", nullptr, {300, 500}, {480, 300}), u"Мурлычет и ловит мышей по ночам", 52, kHint);
    batch.Build(scene, 1.0f);
    const Box hint = BoxOf(batch.Vertices(), kHint);
    EXPECT_EQ(hint.vertices, 6 * 26);  // every letter drawn, Cyrillic included
    EXPECT_GE(hint.min.x, 300);
    EXPECT_LE(hint.max.x, 780);
    EXPECT_GT(hint.max.y - hint.min.y, 1.5f * 52);  // two lines at least
    EXPECT_NEAR((hint.min.y + hint.max.y) / 2, 650, 20);
}

}  // namespace
