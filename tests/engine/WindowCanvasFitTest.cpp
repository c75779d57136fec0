// The mapping between window points and canvas points: the canvas fits whole, centred, with bars on
// the sides left over, and a touch on a bar reaches nothing.

#include <gtest/gtest.h>

#include "engine/render/CanvasFit.h"
#include "engine/ui/Canvas.h"

namespace {

using engine::render::CanvasFit;

constexpr glm::vec2 kCanvas = engine::ui::Canvas::DEFAULT_SIZE;

void ExpectPoint(const std::optional<glm::vec2>& point, glm::vec2 expected) {
    ASSERT_TRUE(point.has_value());
    EXPECT_NEAR(point->x, expected.x, 1e-3f);
    EXPECT_NEAR(point->y, expected.y, 1e-3f);
}

TEST(WindowCanvasFit, ExactShapeHasNoBars) {
    const CanvasFit fit = CanvasFit::Of(kCanvas, {540, 960});
    EXPECT_FLOAT_EQ(fit.scale, 0.5f);
    EXPECT_EQ(fit.origin, glm::vec2(0, 0));
    // The centre of the first window pixel, and of the last.
    ExpectPoint(fit.ToCanvas({0.5f, 0.5f}), {1, 1});
    ExpectPoint(fit.ToCanvas({539.5f, 959.5f}), {1079, 1919});
}

TEST(WindowCanvasFit, WideWindowGetsBarsLeftAndRight) {
    // 1000 × 960: the canvas is 540 wide at scale 0.5, with bars of 230 on each side.
    const CanvasFit fit = CanvasFit::Of(kCanvas, {1000, 960});
    EXPECT_FLOAT_EQ(fit.scale, 0.5f);
    EXPECT_EQ(fit.origin, glm::vec2(230, 0));
    ExpectPoint(fit.ToCanvas({230, 0}), {0, 0});
    ExpectPoint(fit.ToCanvas({500, 480}), {540, 960});
    ExpectPoint(fit.ToCanvas({770, 960}), {1080, 1920});
    EXPECT_FALSE(fit.ToCanvas({229.5f, 480}).has_value());
    EXPECT_FALSE(fit.ToCanvas({770.5f, 480}).has_value());
}

TEST(WindowCanvasFit, TallWindowGetsBarsAboveAndBelow) {
    // 540 × 1200: scale 0.5 leaves 240 of height, 120 above and 120 below.
    const CanvasFit fit = CanvasFit::Of(kCanvas, {540, 1200});
    EXPECT_FLOAT_EQ(fit.scale, 0.5f);
    EXPECT_EQ(fit.origin, glm::vec2(0, 120));
    ExpectPoint(fit.ToCanvas({270, 120}), {540, 0});
    ExpectPoint(fit.ToCanvas({270, 1080}), {540, 1920});
    EXPECT_FALSE(fit.ToCanvas({270, 119.5f}).has_value());
    EXPECT_FALSE(fit.ToCanvas({270, 1080.5f}).has_value());
    EXPECT_FALSE(fit.ToCanvas({-1, 600}).has_value());
}

TEST(WindowCanvasFit, LargeWindowScalesUpAndMapsBack) {
    const CanvasFit fit = CanvasFit::Of(kCanvas, {2560, 1440});
    EXPECT_FLOAT_EQ(fit.scale, 0.75f);
    EXPECT_EQ(fit.origin, glm::vec2((2560 - 810) / 2.0f, 0));
    const glm::vec2 key{123, 1701};
    ExpectPoint(fit.ToCanvas(fit.ToWindow(key)), key);
}

TEST(WindowCanvasFit, WindowOfNoAreaTakesNoTouch) {
    const CanvasFit fit = CanvasFit::Of(kCanvas, {0, 0});
    EXPECT_EQ(fit.scale, 0.0f);
    EXPECT_FALSE(fit.ToCanvas({0, 0}).has_value());
}

}  // namespace
