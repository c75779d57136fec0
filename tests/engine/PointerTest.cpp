// Touch dispatch: the topmost active raycast target under the finger in drawing order takes the
// touch; overlays and non-interactable widgets swallow it; edges are inside, one pixel beyond is not;
// scaled and turned objects catch touches where they are drawn. A touch in steps holds the widget
// from down to up and clicks it only when it goes up over it.

#include <functional>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

#include "engine/ui/Slider.h"

#include "engine/ui/Text.h"
#include "tests/support/EngineUiFixture.h"

namespace enginetest {
namespace {

using EnginePointerTest = EngineUiTest;

struct EdgeCase {
    glm::vec2 point;
    bool pressed;
};

// GoogleTest finds this by argument-dependent lookup and prints the point in failures instead of
// the raw bytes of the struct.
void PrintTo(const EdgeCase& c, std::ostream* out) {
    *out << "(" << c.point.x << ", " << c.point.y << ")";
}

class EnginePointerEdgeTest : public EngineUiTest, public ::testing::WithParamInterface<EdgeCase> {};

// The button spans x 100..300 and y 200..300 on the canvas.
TEST_P(EnginePointerEdgeTest, EdgePixelIsInsideAndOneBeyondIsNot) {
    const EdgeCase c = GetParam();
    engine::ui::Button& button = AddButton("Play", nullptr, {100, 200}, {200, 100});
    const engine::ui::TouchResult result = Touch(c.point);
    EXPECT_EQ(result.widget, c.pressed ? &button : nullptr);
    // Looking up a name that was never clicked inserts a count of 0, which is what the cases
    // outside the button compare with.
    EXPECT_EQ(clicks["Play"], c.pressed ? 1 : 0);
    EXPECT_EQ(result.refusal.empty(), c.pressed) << result.refusal;
}

// First the four corners and the centre, then one pixel beyond the left, right, top and bottom
// edges, and last one pixel beyond both edges at a corner.
INSTANTIATE_TEST_SUITE_P(Edges, EnginePointerEdgeTest,
                         ::testing::Values(EdgeCase{{100, 200}, true}, EdgeCase{{300, 300}, true},
                                           EdgeCase{{300, 200}, true}, EdgeCase{{100, 300}, true},
                                           EdgeCase{{200, 250}, true}, EdgeCase{{99, 250}, false},
                                           EdgeCase{{301, 250}, false}, EdgeCase{{200, 199}, false},
                                           EdgeCase{{200, 301}, false}, EdgeCase{{301, 301}, false}));

TEST_F(EnginePointerTest, WorldRectFollowsAnchorsPivotAndParents) {
    engine::Object& panel = Place("Panel", nullptr, {40, 60}, {400, 300});
    engine::Object& inner = GetScene().CreateObject("Inner", &panel);
    auto& rect = inner.AddComponent<engine::ui::RectTransform>();
    // The anchors are fractions of the parent: the panel starts at x 40 and is 400 wide, so 0.5
    // gives 40 + 200 = 240 and 1.0 gives 440, while y takes the full 60 to 360.
    rect.Span({0.5f, 0.0f}, {1.0f, 1.0f});  // the right half of the panel
    const engine::ui::Rect half = rect.WorldRect();
    EXPECT_EQ(half.min, glm::vec2(240, 60));
    EXPECT_EQ(half.max, glm::vec2(440, 360));

    // Replaces the half-width anchors with the whole panel, drawn in by 10 on every side: 40 + 10
    // = 50 and 60 + 10 = 70, up to 440 - 10 = 430 and 360 - 10 = 350.
    rect.Stretch(10);
    EXPECT_EQ(rect.WorldRect().min, glm::vec2(50, 70));
    EXPECT_EQ(rect.WorldRect().max, glm::vec2(430, 350));

    // The panel's corner (440, 360) moved by (-5, -5) gives (435, 355). With the pivot in the same
    // corner that point is the rect's maximum, and taking off the size of 50 by 20 gives the
    // minimum (385, 335).
    rect.Place({1.0f, 1.0f}, {50, 20}, {-5, -5});  // bottom-right corner, pivot there too
    EXPECT_EQ(rect.WorldRect().min, glm::vec2(385, 335));
    EXPECT_EQ(rect.WorldRect().max, glm::vec2(435, 355));

    // An object without a rect in between is skipped over.
    engine::Object& plain = GetScene().CreateObject("Plain", &panel);
    // The plain object offers no rect to stretch over, so the nearest one above it, the panel's,
    // is filled instead.
    auto& deep = GetScene().CreateObject("Deep", &plain).AddComponent<engine::ui::RectTransform>();
    deep.Stretch();
    EXPECT_EQ(deep.WorldRect().min, glm::vec2(40, 60));
    EXPECT_EQ(deep.WorldRect().max, glm::vec2(440, 360));
}

TEST_F(EnginePointerTest, LaterSiblingsAndChildrenAreOnTop) {
    engine::ui::Button& back = AddButton("Back", nullptr, {100, 100}, {200, 200});
    engine::ui::Button& front = AddButton("Front", nullptr, {150, 150}, {200, 200});
    // Positions are relative to the parent, so this one covers 160 to 180 on both axes, inside the
    // front button's 150 to 350. The back button covers 100 to 300, which makes (165, 165) a point
    // that all three share.
    engine::ui::Button& inner = AddButton("Inner", &front.Owner(), {10, 10}, {20, 20});

    EXPECT_EQ(Touch({200, 200}).widget, &front);
    EXPECT_EQ(Touch({120, 120}).widget, &back);
    EXPECT_EQ(Touch({165, 165}).widget, &inner);
    EXPECT_EQ(Touch({190, 190}).widget, &front);

    back.Owner().SetParent(nullptr);  // out and back in: now the canvas's last child, drawn last
    back.Owner().SetParent(canvas);
    EXPECT_EQ(Touch({200, 200}).widget, &back);
    // The inner button is deeper in the tree, yet it loses: the order of the siblings under the
    // canvas decides first, and the front button's whole subtree is now drawn before the back
    // button.
    EXPECT_EQ(Touch({165, 165}).widget, &back);
    EXPECT_EQ((clicks), (std::map<std::string, int>{{"Back", 3}, {"Front", 2}, {"Inner", 1}}));
}

TEST_F(EnginePointerTest, TouchOnAWidgetsChildImagePressesTheWidget) {
    engine::ui::Button& button = AddButton("Key", nullptr, {0, 0}, {100, 100});
    engine::Object& icon = AddImage("Icon", &button.Owner(), {25, 25}, {50, 50});
    GetScene().CreateObject("Label", &icon).AddComponent<engine::ui::Text>();
    const engine::ui::TouchResult result = Touch({50, 50});
    // The target is the image that was hit, while the widget is the button found above it in the
    // tree. The label inside the icon does not become the target.
    EXPECT_EQ(result.target, &icon);
    EXPECT_EQ(result.widget, &button);
    EXPECT_EQ(clicks["Key"], 1);
}

// One way of changing the overlay before the touch, and whether the overlay should still keep that
// touch from the button.
struct OverlayCase {
    const char* what;
    std::function<void(engine::Object& overlay, engine::Object& holder)> arrange;
    bool swallows;
};

// A button with an image over it in a holder drawn after the button; each case changes the overlay.
TEST_F(EnginePointerTest, OverlayImageSwallowsTouchesOnlyWhileItCatchesThem) {
    const std::vector<OverlayCase> cases{
        {"raycast overlay on top", [](auto&, auto&) {}, true},
        {"overlay that is no raycast target",
         [](engine::Object& o, auto&) { o.GetComponent<engine::ui::Image>()->SetRaycastTarget(false); },
         false},
        {"inactive overlay", [](engine::Object& o, auto&) { o.SetActive(false); }, false},
        {"overlay in an inactive holder", [](auto&, engine::Object& h) { h.SetActive(false); }, false},
        {"disabled overlay image",
         [](engine::Object& o, auto&) { o.GetComponent<engine::ui::Image>()->SetEnabled(false); }, false},
        {"overlay being destroyed", [this](engine::Object& o, auto&) { GetScene().Destroy(o); }, false},
        {"overlay drawn before the button",
         [this](auto&, auto&) {
             // The callback is handed only the overlay and its holder, so the button is looked up
             // by name; the name must match the one given to AddButton in the loop.
             engine::Object& button = *canvas->FindChild("Button");
             button.SetParent(nullptr);  // out and back in: the button goes last
             button.SetParent(canvas);
         },
         false},
    };
    for (const OverlayCase& c : cases) {
        SCOPED_TRACE(c.what);
        clicks.clear();
        engine::ui::Button& button = AddButton("Button", nullptr, {100, 100}, {200, 100});
        // The holder covers the canvas but catches nothing itself: in the cases where the overlay
        // is out of play, the touch goes through it to the button.
        engine::Object& holder = Place("Holder", nullptr, {0, 0}, {1080, 1920});
        engine::Object& overlay = AddImage("Overlay", &holder, {0, 0}, {1080, 1920});
        c.arrange(overlay, holder);
        // No frame runs between the change and the touch. An overlay handed to Destroy must
        // therefore stop catching at once, not only after the next frame.
        const engine::ui::TouchResult result = Touch({200, 150});
        EXPECT_EQ(result.widget, c.swallows ? nullptr : &button);
        EXPECT_EQ(clicks["Button"], c.swallows ? 0 : 1);
        if (c.swallows) {
            EXPECT_EQ(result.target, &overlay);
            EXPECT_EQ(result.refusal, "'Overlay' lies over it");
        }
        // Each round builds objects of the same names again, so the old ones have to be gone
        // before it starts, without waiting for a frame. The overlay goes with its holder.
        GetScene().DestroyImmediate(button.Owner());
        GetScene().DestroyImmediate(holder);
    }
}

TEST_F(EnginePointerTest, WidgetThatCannotBePressedSwallowsTheTouch) {
    AddButton("Under", nullptr, {100, 100}, {200, 200});
    engine::ui::Button& over = AddButton("Over", nullptr, {100, 100}, {200, 200});

    // The image of the upper button still catches the touch, so the touch ends there and does not
    // fall through to the button below, which would have accepted it.
    over.SetInteractable(false);
    engine::ui::TouchResult result = Touch({150, 150});
    EXPECT_EQ(result.widget, nullptr);
    EXPECT_EQ(result.target, &over.Owner());
    EXPECT_EQ(result.refusal, "'Over' is not pressable");

    over.SetInteractable(true);
    over.SetEnabled(false);  // the button component off, its image still catching
    result = Touch({150, 150});
    EXPECT_EQ(result.widget, nullptr);
    EXPECT_EQ(result.refusal, "'Over' is not pressable");
    // This works only because no count was looked up by name before: a lookup would insert an
    // entry of 0 and the map would no longer be empty.
    EXPECT_TRUE(clicks.empty());

    over.SetEnabled(true);
    EXPECT_EQ(Touch({150, 150}).widget, &over);
    EXPECT_EQ(clicks, (std::map<std::string, int>{{"Over", 1}}));
}

TEST_F(EnginePointerTest, InactiveWidgetsAreSkipped) {
    engine::ui::Button& under = AddButton("Under", nullptr, {100, 100}, {200, 200});
    engine::Object& panel = Place("Panel", nullptr, {0, 0}, {1080, 1920});
    engine::ui::Button& over = AddButton("Over", &panel, {100, 100}, {200, 200});

    over.Owner().SetActive(false);
    EXPECT_EQ(Touch({150, 150}).widget, &under);
    over.Owner().SetActive(true);
    // The button itself is active again here; it is passed over because its parent is not.
    panel.SetActive(false);
    EXPECT_EQ(Touch({150, 150}).widget, &under);
    panel.SetActive(true);
    EXPECT_EQ(Touch({150, 150}).widget, &over);
    under.Owner().SetActive(false);
    over.Owner().SetActive(false);
    // The panel is still active and covers this point, but it does not become the target: having a
    // rect is not enough to catch a touch.
    const engine::ui::TouchResult nothing = Touch({150, 150});
    EXPECT_EQ(nothing.target, nullptr);
    EXPECT_EQ(nothing.refusal, "nothing to touch there");
    EXPECT_EQ(clicks, (std::map<std::string, int>{{"Over", 1}, {"Under", 2}}));
}

TEST_F(EnginePointerTest, OnlyTreesUnderACanvasTakeTouches) {
    engine::Object& loose = GetScene().CreateObject("Loose");
    // The rect, image and button are all present and the touch falls inside the 500 by 500 area,
    // so the absent canvas is the one thing that keeps the touch away.
    loose.AddComponent<engine::ui::RectTransform>().Place({0, 0}, {500, 500}, {0, 0});
    loose.AddComponent<engine::ui::Image>();
    loose.AddComponent<engine::ui::Button>().onClick += [this] { ++clicks["Loose"]; };
    EXPECT_EQ(Touch({100, 100}).target, nullptr);
    EXPECT_TRUE(clicks.empty());
}

TEST_F(EnginePointerTest, TouchCenterOfPressesWhatIsOnScreenAndRefusesTheRest) {
    engine::Object& panel = Place("Panel", nullptr, {0, 0}, {1080, 1920});
    engine::ui::Button& button = AddButton("Start", &panel, {440, 900}, {200, 100});

    engine::ui::TouchResult result = engine::ui::Pointer::TouchCenterOf(button.Owner());
    EXPECT_EQ(result.widget, &button);

    struct Move {
        const char* what;
        glm::vec2 panelPosition;
        bool onScreen;
    };
    // The button's centre starts at (540, 950) on a canvas of 1080 by 1920. The moves take it to x
    // -60, x 1240, y -50 and y 2050, all outside. The last one puts it at x 40 while the button
    // spans -60 to 140, so a part that is cut off does not matter as long as the centre shows.
    for (const Move& move :
         {Move{"left", {-600, 0}, false}, Move{"right", {700, 0}, false}, Move{"above", {0, -1000}, false},
          Move{"below", {0, 1100}, false}, Move{"partly off, centre on", {-500, 0}, true}}) {
        SCOPED_TRACE(move.what);
        panel.GetComponent<engine::ui::RectTransform>()->SetAnchoredPosition(move.panelPosition);
        clicks.clear();
        result = engine::ui::Pointer::TouchCenterOf(button.Owner());
        EXPECT_EQ(result.widget, move.onScreen ? &button : nullptr);
        EXPECT_EQ(clicks["Start"], move.onScreen ? 1 : 0);
        EXPECT_EQ(result.refusal, move.onScreen ? "" : "'Start' is off screen");
    }

    // Without a rect there is no centre to aim at, so the refusal names that instead of a place on
    // the screen.
    engine::Object& bare = GetScene().CreateObject("Bare", canvas);
    EXPECT_EQ(engine::ui::Pointer::TouchCenterOf(bare).refusal, "'Bare' has no rect");
}

TEST_F(EnginePointerTest, ScaledAndTurnedObjectsCatchTouchesWhereTheyAreDrawn) {
    // A 200 by 100 button centred on (200, 250) in a panel that scales about its own centre.
    engine::Object& panel = Place("Panel", nullptr, {100, 200}, {200, 100});
    engine::ui::Button& button = AddButton("Play", &panel, {0, 0}, {200, 100});
    panel.GetComponent<engine::ui::RectTransform>()->SetPivot({0.5f, 0.5f});
    // With the pivot in the middle, the position names the panel's centre, so (200, 250) puts it
    // over x 100 to 300 and y 200 to 300, the same place as before.
    panel.GetComponent<engine::ui::RectTransform>()->SetAnchoredPosition({200, 250});
    struct Case {
        const char* what;
        glm::vec3 scale;
        float degrees;
        glm::vec2 point;
        bool pressed;
    };
    // At half size the button covers x 150 to 250 and y 225 to 275, so 160 hits and 120 misses. At
    // double size it covers 0 to 400 by 150 to 350, which takes in (50, 180). Turned by 90 degrees
    // it covers 150 to 250 by 150 to 350, so (200, 170) hits and (120, 250) misses. At scale zero
    // no area is left, and even the centre misses.
    for (const Case& c : {Case{"half size, inside", {0.5f, 0.5f, 1}, 0, {160, 250}, true},
                          Case{"half size, where it was", {0.5f, 0.5f, 1}, 0, {120, 250}, false},
                          Case{"double size, beyond where it was", {2, 2, 1}, 0, {50, 180}, true},
                          Case{"turned upright, above", {1, 1, 1}, 90, {200, 170}, true},
                          Case{"turned upright, beside", {1, 1, 1}, 90, {120, 250}, false},
                          Case{"scaled to nothing", {0, 0, 1}, 0, {200, 250}, false}}) {
        SCOPED_TRACE(c.what);
        // Scale and rotation are both set for every case, so none inherits the transform of the
        // one before.
        panel.SetLocalScale(c.scale);
        panel.SetLocalRotation(glm::angleAxis(glm::radians(c.degrees), glm::vec3(0, 0, 1)));
        EXPECT_EQ(Touch(c.point).widget, c.pressed ? &button : nullptr);
    }
    // A finger aimed at the centre of a moved button finds it where it is drawn.
    panel.SetLocalScale({0.5f, 0.5f, 1});
    // The identity rotation: glm's quaternion constructor takes w first.
    panel.SetLocalRotation({1, 0, 0, 0});
    panel.GetComponent<engine::ui::RectTransform>()->SetPivot({0, 0});  // scales towards (100, 200)
    EXPECT_EQ(engine::ui::Pointer::TouchCenterOf(button.Owner()).widget, &button);
}

// Down, Move and Up share one held widget. Going down picks it, and going up lets it go and clicks
// it if the finger is then over it.
TEST_F(EnginePointerTest, AWidgetIsHeldFromDownToUpAndClickedOnlyWhenUpOverIt) {
    engine::ui::Button& play = AddButton("Play", nullptr, {100, 100}, {200, 100});
    AddButton("Other", nullptr, {100, 300}, {200, 100});
    struct Case {
        const char* what;
        glm::vec2 down;
        glm::vec2 up;
        bool held;
        int clicks;
    };
    // The button covers x 100 to 300 and y 100 to 200, the other one y 300 to 400. (290, 190) is
    // thus still inside, (150, 250) lies in the gap between them and (150, 350) is over the other
    // button, which must not be clicked by a press that began elsewhere.
    for (const Case& c : {Case{"up where it went down", {150, 150}, {150, 150}, true, 1},
                          Case{"up elsewhere over it", {150, 150}, {290, 190}, true, 1},
                          Case{"up off it", {150, 150}, {150, 250}, true, 0},
                          Case{"up over another widget", {150, 150}, {150, 350}, true, 0},
                          Case{"down off it, up over it", {150, 250}, {150, 150}, false, 0}}) {
        SCOPED_TRACE(c.what);
        clicks.clear();
        engine::ui::Pointer::Down(GetScene(), c.down);
        // The hold is visible in two places, on the widget and on the pointer, and both have to
        // agree after going down and after going up.
        EXPECT_EQ(play.IsHeld(), c.held);
        EXPECT_EQ(engine::ui::Pointer::Held(), c.held ? &play : nullptr);
        EXPECT_TRUE(clicks.empty()) << "nothing clicks on the way down";
        engine::ui::Pointer::Move(GetScene(), c.up);
        const engine::ui::TouchResult up = engine::ui::Pointer::Up(GetScene(), c.up);
        EXPECT_FALSE(play.IsHeld());
        EXPECT_EQ(engine::ui::Pointer::Held(), nullptr);
        EXPECT_EQ(clicks["Play"], c.clicks);
        // The result names a widget only when there was a click: lifting off the button, or over
        // it with nothing held, reports none.
        EXPECT_EQ(up.widget, c.clicks ? &play : nullptr);
        EXPECT_EQ(clicks["Other"], 0);
    }

    // A widget that cannot be pressed any more by the time the finger lifts is not clicked.
    clicks.clear();
    engine::ui::Pointer::Down(GetScene(), {150, 150});
    play.SetInteractable(false);
    EXPECT_EQ(engine::ui::Pointer::Up(GetScene(), {150, 150}).refusal, "'Play' is not pressable");
    // Needs the clear before this press, since the lookups in the loop left entries in the map
    // even where the count was 0.
    EXPECT_TRUE(clicks.empty());
    // The refused click still ends the hold; otherwise the widget would stay pressed with no
    // finger down.
    EXPECT_FALSE(play.IsHeld());

    // A touch at once is a click that leaves nothing held; so is a press on an overlay.
    play.SetInteractable(true);
    Touch({150, 150});
    EXPECT_EQ(clicks["Play"], 1);
    EXPECT_FALSE(play.IsHeld());
    AddImage("Overlay", nullptr, {0, 0}, {1080, 1920});
    EXPECT_EQ(engine::ui::Pointer::Down(GetScene(), {150, 150}).refusal, "'Overlay' lies over it");
    EXPECT_EQ(engine::ui::Pointer::Held(), nullptr);
}

TEST_F(EnginePointerTest, HeldWidgetThatGoesAwayIsLetGo) {
    engine::ui::Button& play = AddButton("Play", nullptr, {100, 100}, {200, 100});
    engine::ui::Pointer::Down(GetScene(), {150, 150});
    // From here on the reference to the button dangles, so the checks that follow go through the
    // pointer and the click counts only.
    GetScene().DestroyImmediate(play.Owner());
    EXPECT_EQ(engine::ui::Pointer::Held(), nullptr);
    // The point has no widget under it any more, but the refusal is about the missing hold, not
    // about what lies there.
    EXPECT_EQ(engine::ui::Pointer::Up(GetScene(), {150, 150}).refusal, "nothing was held");
    EXPECT_TRUE(clicks.empty());
}

TEST_F(EnginePointerTest, DraggingASliderMovesItsValueAndItsParts) {
    // The track spans x 100 to 500 and the range below is 0 to 4, so 100 pixels of travel are
    // worth 1.
    engine::Object& track = AddImage("TimeScale", nullptr, {100, 800}, {400, 60});
    auto& slider = track.AddComponent<engine::ui::Slider>();
    slider.SetRange(0, 4);
    slider.SetValueWithoutNotify(1);
    engine::Object& fill = AddImage("Fill", &track, {0, 0}, {400, 60});
    // The fill covers the whole track; with its image no longer catching, the press lands on the
    // track that carries the slider.
    fill.GetComponent<engine::ui::Image>()->SetRaycastTarget(false);
    engine::Object& handle = Place("Handle", &track, {0, 0}, {40, 60});
    // Pivoted at the middle of its width, so that the handle's centre, not its left edge, stands
    // at the value.
    handle.GetComponent<engine::ui::RectTransform>()->SetPivot({0.5f, 0});
    slider.SetFillImage(*fill.GetComponent<engine::ui::Image>());
    slider.SetHandle(*handle.GetComponent<engine::ui::RectTransform>());
    // The value of 1 was set before the slider had a fill, so attaching the image has to bring it
    // up to date: 1 of 4 is 0.25.
    EXPECT_FLOAT_EQ(fill.GetComponent<engine::ui::Image>()->FillAmount(), 0.25f);
    std::vector<float> values;
    // Added after the starting value was set, so the list holds only what the drag reports.
    slider.onValueChanged += [&](float value) { values.push_back(value); };

    // (150 - 100) / 400 is 0.125 of the range, which gives 0.5: going down already moves the
    // value, before any drag.
    engine::ui::Pointer::Down(GetScene(), {150, 830});   // an eighth along
    // (400 - 100) / 400 is 0.75, which gives 3 and puts the handle at x 400. Only x counts, and
    // the hold carries on outside the track.
    engine::ui::Pointer::Move(GetScene(), {400, 2000});  // three quarters, far below the track
    EXPECT_FLOAT_EQ(slider.Value(), 3);
    EXPECT_FLOAT_EQ(fill.GetComponent<engine::ui::Image>()->FillAmount(), 0.75f);
    EXPECT_FLOAT_EQ(handle.GetComponent<engine::ui::RectTransform>()->WorldRect().Center().x, 400);
    // Unclamped this would be 800 / 400, twice the range; the value stops at 4. Lifting at the
    // same point changes nothing, so the list ends with a single 4.
    engine::ui::Pointer::Move(GetScene(), {900, 830});  // beyond the end
    engine::ui::Pointer::Up(GetScene(), {900, 830});
    EXPECT_FLOAT_EQ(slider.Value(), 4);
    EXPECT_EQ(values, (std::vector<float>{0.5f, 3, 4}));
    // The left end would mean 0 if the slider were still held.
    engine::ui::Pointer::Move(GetScene(), {100, 830});  // let go: moves change nothing
    EXPECT_FLOAT_EQ(slider.Value(), 4);
}

}  // namespace
}  // namespace enginetest
