// Contrast as WCAG 2 measures it: luminance and ratios of known colour pairs, translucent colours
// composited first, and what a label is drawn over on its canvas.

#include <glm/gtc/quaternion.hpp>

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Contrast.h"
#include "engine/ui/Text.h"
#include "tests/support/EngineUiFixture.h"

namespace enginetest {
namespace {

using engine::ui::Color;

const Color kWhite{1, 1, 1, 1};
const Color kBlack{0, 0, 0, 1};

Color Hex(unsigned rgb, float alpha = 1) {
    return {((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f, alpha};
}

TEST(EngineContrastTest, RatiosOfKnownPairs) {
    struct Case {
        Color foreground;
        Color background;
        Color backdrop;
        double ratio;
    };
    // Ratios as the WCAG reference tools give them.
    for (const Case& c :
         {Case{kBlack, kWhite, kBlack, 21.0}, Case{kWhite, kWhite, kBlack, 1.0},
          Case{Hex(0x777777), kWhite, kBlack, 4.48}, Case{Hex(0x767676), kWhite, kBlack, 4.54},
          Case{kWhite, Hex(0x0000FF), kBlack, 8.59}, Case{Hex(0xFFFF00), Hex(0xADD8E6), kBlack, 1.42},
          // Half-transparent black over white is mid grey (#808080 or so).
          Case{Hex(0x000000, 0.5f), kWhite, kBlack, 3.98},
          // A panel half see-through over a white backdrop.
          Case{kBlack, Hex(0x000000, 0.5f), kWhite, 5.28}}) {
        EXPECT_NEAR(engine::ui::ContrastRatio(c.foreground, c.background, c.backdrop), c.ratio, 0.02)
            << testing::PrintToString(c.foreground) << " on " << testing::PrintToString(c.background);
        if (c.foreground.a == 1 && c.background.a == 1) {
            EXPECT_NEAR(engine::ui::ContrastRatio(c.background, c.foreground, c.backdrop), c.ratio, 0.02)
                << "opaque pairs measure the same either way round";
        }
    }
    EXPECT_NEAR(engine::ui::RelativeLuminance(kWhite), 1.0, 1e-9);
    EXPECT_NEAR(engine::ui::RelativeLuminance(Hex(0x808080)), 0.2159, 1e-3);
    EXPECT_EQ(engine::ui::Composite(Hex(0xFF0000, 0.25f), kWhite), glm::vec4(1, 0.75f, 0.75f, 1));
}

class EngineBackdropTest : public EngineUiTest {
protected:
    engine::ui::Image& Panel(const std::string& name, engine::Object* parent, glm::vec2 min, glm::vec2 size,
                             const Color& color) {
        auto& image = *AddImage(name, parent, min, size).GetComponent<engine::ui::Image>();
        image.SetColor(color);
        return image;
    }
    engine::ui::Text& Label(engine::Object* parent, glm::vec2 min, glm::vec2 size) {
        auto& text = Place("Label", parent, min, size).AddComponent<engine::ui::Text>();
        text.SetText(u"Hint");
        return text;
    }
};

TEST_F(EngineBackdropTest, NearestImageBehindThatHoldsTheLabelGivesItsColour) {
    engine::ui::Image& screen = Panel("Screen", nullptr, {0, 0}, {1080, 1920}, Hex(0x2E3A59));
    engine::ui::Image& card = Panel("Card", nullptr, {100, 100}, {600, 400}, Hex(0xFFF4D6));
    Panel("Badge", nullptr, {100, 100}, {50, 50}, Hex(0xFF0000));  // behind only part of the label
    engine::ui::Text& label = Label(&card.Owner(), {50, 50}, {400, 100});
    Panel("Later", nullptr, {0, 0}, {1080, 1920}, Hex(0x00FF00));  // drawn after the label: over it

    engine::ui::TextBackdrop behind = engine::ui::BackdropOf(label);
    EXPECT_EQ(behind.graphic, &card);
    EXPECT_EQ(behind.color, Hex(0xFFF4D6));
    EXPECT_FALSE(behind.seesBackdrop);

    card.SetColor(Hex(0xFFFFFF, 0.5f));  // see-through: the screen shows through it
    behind = engine::ui::BackdropOf(label);
    EXPECT_EQ(behind.graphic, &card);
    EXPECT_NEAR(behind.color.r, (1 + 0x2E / 255.0f) / 2, 1e-6);
    EXPECT_FALSE(behind.seesBackdrop);

    // Moved off the card: the label's rect is no longer inside it.
    label.GetComponent<engine::ui::RectTransform>()->SetAnchoredPosition({500, 50});
    EXPECT_EQ(engine::ui::BackdropOf(label).graphic, &screen);
    // Its image's fill cut short, or the screen hidden, or a sprite shown: each stops counting.
    screen.SetFillAmount(0.5f);
    EXPECT_EQ(engine::ui::BackdropOf(label).graphic, nullptr);
    screen.SetFillAmount(1);
    screen.Owner().SetActive(false);
    EXPECT_EQ(engine::ui::BackdropOf(label).graphic, nullptr);
    screen.Owner().SetActive(true);
    screen.SetSprite("Backgrounds/Sky.svg");
    const engine::ui::TextBackdrop arena = engine::ui::BackdropOf(label, Hex(0x123456));
    EXPECT_EQ(arena.graphic, nullptr);
    EXPECT_TRUE(arena.seesBackdrop) << "only the arena is behind";
    EXPECT_EQ(arena.color, Hex(0x123456));
}

TEST_F(EngineBackdropTest, GroupAlphaAndScaleCountAsDrawn) {
    engine::ui::Image& card = Panel("Card", nullptr, {100, 100}, {600, 400}, Hex(0x000000));
    engine::ui::Text& label = Label(&card.Owner(), {0, 0}, {600, 400});
    label.SetColor(kWhite);
    auto& group = card.Owner().AddComponent<engine::ui::CanvasGroup>();
    group.SetAlpha(0.5f);
    engine::ui::TextBackdrop behind = engine::ui::BackdropOf(label, kWhite);
    EXPECT_TRUE(behind.seesBackdrop);
    EXPECT_NEAR(behind.color.r, 0.5f, 1e-6);
    EXPECT_EQ(behind.text, glm::vec4(1, 1, 1, 0.5f));

    // The label grown beyond its card by its own scale is no longer wholly over it.
    group.SetAlpha(1);
    label.Owner().SetLocalScale({1.2f, 1.2f, 1});
    EXPECT_EQ(engine::ui::BackdropOf(label).graphic, nullptr);
    label.Owner().SetLocalScale({1, 1, 1});
    EXPECT_EQ(engine::ui::BackdropOf(label).graphic, &card);
    // Nor is a label beside the card once the card shrinks away from under it.
    engine::ui::Text& caption = Label(nullptr, {150, 150}, {500, 300});
    EXPECT_EQ(engine::ui::BackdropOf(caption).graphic, &card);
    card.Owner().SetLocalScale({0.5f, 0.5f, 1});
    EXPECT_EQ(engine::ui::BackdropOf(caption).graphic, nullptr);
}

}  // namespace
}  // namespace enginetest
