// The UI pass's pixels in the offscreen window, at the window's size and at half of it: rounded
// panels with their outline and soft shadow, sharp-edged at both sizes; sprites from SVG and PNG
// files, tinted, cut by their fill and kept to their shape; pictures that cannot be read, reported
// once. And the pictures and the sprite atlas below the pass.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "engine/core/Scene.h"
#include "engine/platform/Font.h"
#include "engine/platform/Picture.h"
#include "engine/render/Png.h"
#include "engine/render/UiRenderer.h"
#include "engine/render/UiSprites.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "support/OffscreenWindow.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// Real scenes are drawn into the offscreen window and single pixels are read back and compared
// with expected colours. SetUp builds a canvas and a renderer, Image() adds one child to that
// canvas, Draw() renders and keeps the pixels, and At() looks up one of them by canvas point or by
// pixel. Draw() therefore has to run before At() and PixelOf(), and again for each new size or
// change to the scene. The later tests use no fixture: they call the picture reader and the sprite
// atlas directly and check bytes, texture coordinates and growth. All of them work on small files
// written to a temporary folder.
struct Rgb {
    int r, g, b;
};

// GoogleTest finds this function through the namespace of its argument, so it has to stay beside
// Rgb. A failed comparison then prints (255, 0, 0) instead of the raw bytes of the struct.
void PrintTo(const Rgb& c, std::ostream* out) {
    *out << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

// The limit is inclusive and holds for each channel on its own: with a tolerance of 8, (238, 222,
// 230) still passes for the background and (239, 230, 230) does not.
bool Within(Rgb a, Rgb b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}
// EXPECT_PRED2 passes exactly two arguments, so the usual tolerance is fixed here; a test that
// needs another one calls Within through EXPECT_PRED3.
bool Near(Rgb a, Rgb b) {
    return Within(a, b, 4);
}

// What a pixel reads where nothing is drawn. SetUp gives the renderer the same grey as 230 / 255,
// so the two have to change together.
constexpr Rgb kBackground{230, 230, 230};
constexpr Rgb kBlue{0, 0, 255};
constexpr Rgb kRed{255, 0, 0};
constexpr Rgb kGreen{0, 255, 0};

/// Two squares side by side, red then blue: a picture twice as wide as it is tall.
constexpr const char* kFlagSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="32">
<rect x="0" y="0" width="32" height="32" fill="#ff0000"/><rect x="32" y="0" width="32" height="32" fill="#0000ff"/>
</svg>)";

// The parent folders are made first because a stream does not create them. The stream is a
// temporary, closed at the end of its statement, so the file can be read as soon as this returns.
void WriteFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

// GoogleTest builds a new fixture for each test, so scene, renderer and pixels start afresh. The
// window is only borrowed: the fixture keeps its address and never deletes it.
class WindowUiRenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::ResetProcessState();
        window = &testing_support::OffscreenWindow();
        scene.MakeActive();
        canvas = &scene.CreateObject("Canvas");
        canvas->AddComponent<engine::ui::Canvas>();
        canvas->AddComponent<engine::ui::RectTransform>();
        renderer = std::make_unique<engine::render::UiRenderer>(font);
        renderer->SetBackground(glm::vec4(glm::vec3(230 / 255.0f), 1), {0, 0, 0, 1});
        // The folder and the flag are in place before any test body runs, so sprite paths such as
        // Icons/Flag.svg are given relative to this content root.
        content = testing_support::MakeTempDir("word-duel-ui-render");
        renderer->SetContentRoot(content.string());
        WriteFile(content / "Icons/Flag.svg", kFlagSvg);
    }
    void TearDown() override {
        // The renderer goes first, while the window, the font and the scene it worked with still
        // exist; left to the destructor, it would outlive the reset of the process state.
        renderer.reset();
        fs::remove_all(content);
        engine::ResetProcessState();
    }

    // `min` is the top-left corner in canvas units, with y growing downwards: {240, 660} with a
    // size of {600, 600} covers x 240 to 840 and y 660 to 1260. The scene owns the object, so the
    // reference is good only until the object is destroyed.
    engine::ui::Image& Image(glm::vec2 min, glm::vec2 size, const engine::ui::Color& color) {
        engine::Object& object = scene.CreateObject("Image", canvas);
        object.AddComponent<engine::ui::RectTransform>().Place({0, 0}, size, min);
        auto& image = object.AddComponent<engine::ui::Image>();
        image.SetColor(color);
        return image;
    }
    /// The window's drawable and half of it: the canvas is shown at two scales.
    std::vector<glm::ivec2> Sizes() const {
        const glm::ivec2 full = window->DrawableSize();
        // Integer division, so an odd side is rounded down.
        return {full, full / 2};
    }
    /// Draws the scene into the bottom-left `size` pixels of the drawable and keeps them.
    void Draw(glm::ivec2 size) {
        // Kept for PixelOf and At, which need the scale and the row length of this very drawing.
        drawn = size;
        renderer->Draw(scene, size);
        pixels = engine::render::UiRenderer::ReadPixels(size);
    }
    glm::ivec2 PixelOf(glm::vec2 canvasPoint) const {
        // The fit is worked out from the size last drawn, so one canvas point can be checked at
        // every size. Flooring picks the pixel that contains the point: at half scale and with no
        // margin, y 665 lands at 332.5 and so in row 332.
        const auto fit = engine::render::CanvasFit::Of(engine::ui::Canvas::DEFAULT_SIZE, glm::vec2(drawn));
        return glm::ivec2(glm::floor(fit.ToWindow(canvasPoint)));
    }
    Rgb At(glm::ivec2 pixel) const {
        // Rows follow each other from the top, four bytes to a pixel. A pixel outside the buffer
        // makes at() throw, but an x past the end of a row reads from the next row instead.
        const std::size_t index = (static_cast<std::size_t>(pixel.y) * drawn.x + pixel.x) * 4;
        return {pixels.at(index), pixels.at(index + 1), pixels.at(index + 2)};
    }
    // Both overloads could be built from a bare pair of numbers, which is why the tests write out
    // glm::vec2 or glm::ivec2 in their calls.
    Rgb At(glm::vec2 canvasPoint) const { return At(PixelOf(canvasPoint)); }

    engine::Window* window = nullptr;
    engine::Scene scene;
    engine::Object* canvas = nullptr;
    // Declared before the renderer that is built from it, so it is also destroyed after it.
    engine::Font font{engine::Font::FindFile()};
    std::unique_ptr<engine::render::UiRenderer> renderer;
    fs::path content;
    glm::ivec2 drawn{0};
    std::vector<std::uint8_t> pixels;
};

TEST_F(WindowUiRenderTest, RoundedPanelWithOutlineAndShadowIsSharpAtEverySize) {
    // The card covers x 240 to 840 and y 660 to 1260. Its shadow, moved down by 40, covers y 700
    // to 1300 before the blur of 30.
    engine::ui::Image& card = Image({240, 660}, {600, 600}, {0, 0, 1, 1});
    card.SetCornerRadius(120);
    card.SetOutline({12, {1, 0, 0, 1}});
    card.SetShadow({{0, 40}, 30, {0, 0, 0, 0.6f}});
    for (const glm::ivec2 size : Sizes()) {
        SCOPED_TRACE(testing::Message() << "drawn " << size.x << " by " << size.y);
        Draw(size);
        EXPECT_PRED2(Near, At(glm::vec2{540, 960}), kBlue);
        // The corner's circle has its centre at (360, 780). This point is 110 away from it on both
        // axes, about 156 in all, which is beyond the radius of 120.
        EXPECT_PRED2(Near, At(glm::vec2{250, 670}), kBackground)
            << "the rounded corner leaves its corner out";
        // 5 units in from the left edge, within the outline's 12; the check at x 272 is 32 units
        // in and so past it.
        EXPECT_PRED2(Near, At(glm::vec2{245, 960}), kRed) << "the outline along the edge";
        EXPECT_PRED2(Near, At(glm::vec2{540, 665}), kRed);
        EXPECT_PRED2(Near, At(glm::vec2{272, 960}), kBlue) << "inside the outline";
        // 20 units below the card and still 20 inside the shadow's lower edge. Black at 0.6 over
        // 230 leaves 230 * 0.4 = 92, and the limit of 120 allows for some softening by the blur.
        EXPECT_LT(At(glm::vec2{540, 1280}).r, 120) << "the shadow falls below";
        // 100 units past the shadow's lower edge at 1300, far more than the blur of 30.
        EXPECT_PRED2(Near, At(glm::vec2{540, 1400}), kBackground) << "and fades out within its blur";
        EXPECT_PRED2(Near, At(glm::vec2{540, 600}), kBackground) << "none above, where it is offset from";

        // Down across the top edge: from the background to the outline within one pixel, and from
        // the outline to the fill within one more.
        const glm::ivec2 top = PixelOf({540, 660});
        // Counts the pixels that match none of the three flat colours, which are the blended ones.
        // At half scale the outline is only 6 pixels deep, so a walk to 8 pixels below the edge
        // crosses both of its borders; with one blended pixel for each, the sum is at most 2.
        int between = 0;
        for (int y = top.y - 4; y <= top.y + 8; ++y) {
            const Rgb pixel = At(glm::ivec2{top.x, y});
            between += !Within(pixel, kBackground, 8) && !Within(pixel, kRed, 8) && !Within(pixel, kBlue, 8);
        }
        EXPECT_LE(between, 2);
    }
}

TEST_F(WindowUiRenderTest, SpritesShowTheirPictureTintedCutAndInTheirOwnShape) {
    const glm::ivec2 size = Sizes()[0];
    // The flag covers x 140 to 940 and y 460 to 860, so its red and blue halves meet at x 540 and
    // its centre is (540, 660). The points in the cases below are chosen around that centre.
    engine::ui::Image& flag = Image({140, 460}, {800, 400}, {1, 1, 1, 1});
    flag.SetSprite("Icons/Flag.svg");
    Draw(size);
    EXPECT_PRED2(Near, At(glm::vec2{340, 660}), kRed);
    EXPECT_PRED2(Near, At(glm::vec2{740, 660}), kBlue);

    struct Case {
        const char* what;
        std::function<void(engine::ui::Image&)> set;
        glm::vec2 point;
        Rgb expected;
    };
    const std::vector<Case> cases{
        {"tinted",
         [](engine::ui::Image& i) {
             // The tint multiplies the picture's colour channel by channel: 255 * 0.5 gives 128
             // for red, and the zeros stay zero.
             i.SetColor({0.5f, 1, 1, 1});
         },
         {340, 660},
         {128, 0, 0}},
        {"half filled, the left half", [](engine::ui::Image& i) { i.SetFillAmount(0.5f); }, {340, 660}, kRed},
        {"half filled, not the right",
         [](engine::ui::Image& i) { i.SetFillAmount(0.5f); },
         {840, 660},
         kBackground},
        {"a quarter by a sector: the top right",
         [](engine::ui::Image& i) {
             // The sector starts at twelve o'clock and turns clockwise about the centre, so a
             // quarter covers the part right of x 540 and above y 660.
             i.SetFillMethod(engine::ui::FillMethod::Radial);
             i.SetFillAmount(0.25f);
         },
         {740, 560},
         kBlue},
        {"a quarter by a sector: not the top left",
         [](engine::ui::Image& i) {
             i.SetFillMethod(engine::ui::FillMethod::Radial);
             i.SetFillAmount(0.25f);
         },
         {340, 560},
         kBackground},
        {"a quarter by a sector: not the bottom right",
         [](engine::ui::Image& i) {
             i.SetFillMethod(engine::ui::FillMethod::Radial);
             i.SetFillAmount(0.25f);
         },
         {740, 760},
         kBackground},
        // In a square rect the picture keeps its shape, centred: 800 by 400 in the 800 by 800 rect.
        {"in its shape, above it",
         [](engine::ui::Image& i) {
             // With its top-left corner fixed, the rect now reaches from y 460 to 1260. The
             // picture takes only y 660 to 1060 of it, so y 500 is empty and y 860 is the
             // picture's middle row.
             i.SetPreserveAspect(true);
             i.GetComponent<engine::ui::RectTransform>()->SetSizeDelta({800, 800});
         },
         {540, 500},
         kBackground},
        {"in its shape, its left half",
         [](engine::ui::Image& i) {
             i.SetPreserveAspect(true);
             i.GetComponent<engine::ui::RectTransform>()->SetSizeDelta({800, 800});
         },
         {340, 860},
         kRed},
        {"stretched, its left half fills the square's top",
         [](engine::ui::Image& i) {
             i.GetComponent<engine::ui::RectTransform>()->SetSizeDelta({800, 800});
         },
         {340, 500},
         kRed},
    };
    // Gone before the cases start, or it would show through wherever a case expects the
    // background. The reference must not be used after this.
    scene.DestroyImmediate(flag.Owner());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new image for each case, destroyed at the end of the round, so that no fill, tint or
        // size carries over to the next one.
        engine::ui::Image& image = Image({140, 460}, {800, 400}, {1, 1, 1, 1});
        image.SetSprite("Icons/Flag.svg");
        c.set(image);
        Draw(size);
        EXPECT_PRED3(Within, At(c.point), c.expected, 6);
        scene.DestroyImmediate(image.Owner());
    }
}

TEST_F(WindowUiRenderTest, PngSpritesAndSpritesAtEverySize) {
    // A 4 by 4 PNG, green and opaque.
    std::vector<std::uint8_t> rgba(4 * 4 * 4, 0);
    for (std::size_t i = 0; i < rgba.size(); i += 4) {
        rgba[i + 1] = 255;
        rgba[i + 3] = 255;
    }
    // The Icons folder already exists, because SetUp wrote the flag into it.
    engine::render::WritePng((content / "Icons/Leaf.png").string(), rgba, {4, 4});
    Image({100, 100}, {300, 300}, {1, 1, 1, 1}).SetSprite("Icons/Leaf.png");
    Image({500, 100}, {400, 200}, {1, 1, 1, 1}).SetSprite("Icons/Flag.svg");
    for (const glm::ivec2 size : Sizes()) {
        SCOPED_TRACE(testing::Message() << "drawn " << size.x << " by " << size.y);
        Draw(size);
        EXPECT_PRED2(Near, At(glm::vec2{250, 250}), kGreen);
        // Drawn afresh at each size: the edge between the halves stays one pixel wide.
        const glm::ivec2 middle = PixelOf({700, 200});
        // The flag covers x 500 to 900, so its halves meet at x 700. Of the 11 pixels across that
        // line, only the one the edge runs through may be a blend; a picture scaled from another
        // size would smear over more.
        int between = 0;
        for (int x = middle.x - 5; x <= middle.x + 5; ++x) {
            const Rgb pixel = At(glm::ivec2{x, middle.y});
            between += !Within(pixel, kRed, 8) && !Within(pixel, kBlue, 8);
        }
        EXPECT_LE(between, 1);
    }
}

TEST_F(WindowUiRenderTest, PictureThatCannotBeReadIsReportedOnceAndDrawsNothing) {
    engine::RecordingLog log;
    // Attached before the first drawing, since that is when the pictures are read and the errors
    // appear.
    log.Attach();
    WriteFile(content / "Icons/Broken.svg", "this is no picture");
    Image({100, 100}, {300, 300}, {1, 1, 1, 1}).SetSprite("Icons/Missing.svg");
    Image({500, 100}, {300, 300}, {1, 1, 1, 1}).SetSprite("Icons/Broken.svg");
    const glm::ivec2 size = Sizes()[0];
    Draw(size);
    // The second drawing meets the same two bad pictures; the count of two lines below holds only
    // if it reports nothing new.
    Draw(size);
    ASSERT_EQ(log.Lines().size(), 2u);
    EXPECT_EQ(log.Lines()[0].level, engine::LogLevel::Error);
    EXPECT_NE(log.Lines()[0].text.find("'Icons/Missing.svg' cannot be shown"), std::string::npos)
        << log.Lines()[0].text;
    EXPECT_NE(log.Lines()[1].text.find("'Icons/Broken.svg' cannot be shown"), std::string::npos)
        << log.Lines()[1].text;
    EXPECT_EQ(log.Lines()[0].text.find('\n'), std::string::npos) << "one line";
    EXPECT_PRED2(Near, At(glm::vec2{250, 250}), kBackground);
    EXPECT_PRED2(Near, At(glm::vec2{650, 250}), kBackground);
}

TEST(EnginePictureTest, SizesColoursAndErrors) {
    const fs::path folder = testing_support::MakeTempDir("word-duel-picture");
    WriteFile(folder / "Flag.svg", kFlagSvg);
    WriteFile(
        folder / "Box.SVG",
        R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 30"><rect width="10" height="30" fill="#ff0000" fill-opacity="0.5"/></svg>)");
    // Two pixels: white at about half opacity, then a fully transparent one.
    std::vector<std::uint8_t> rgba{255, 255, 255, 128, 0, 0, 0, 0};
    engine::render::WritePng((folder / "Pair.png").string(), rgba, {2, 1});

    const auto flag = engine::Picture::Open((folder / "Flag.svg").string());
    EXPECT_EQ(flag->Size(), glm::vec2(64, 32));
    // Eight pixels of four bytes make a row of 32 bytes, so bytes 0 to 3 are its first pixel, in
    // the red half, and bytes 28 to 31 its last, in the blue half.
    const engine::Bitmap drawn = flag->Render({8, 2});
    ASSERT_EQ(drawn.size, glm::ivec2(8, 2));
    EXPECT_EQ(std::vector<std::uint8_t>(drawn.pixels.begin(), drawn.pixels.begin() + 4),
              (std::vector<std::uint8_t>{255, 0, 0, 255}));
    EXPECT_EQ(std::vector<std::uint8_t>(drawn.pixels.begin() + 28, drawn.pixels.begin() + 32),
              (std::vector<std::uint8_t>{0, 0, 255, 255}));

    const auto box = engine::Picture::Open((folder / "Box.SVG").string());
    EXPECT_EQ(box->Size(), glm::vec2(10, 30)) << "from the view box";
    const engine::Bitmap half = box->Render({1, 3});
    // Full red at half opacity is stored as 255 * 0.5, about 128, equal to its alpha. Without
    // premultiplying, this byte would be 255.
    EXPECT_NEAR(half.pixels[0], 128, 1) << "premultiplied";
    EXPECT_NEAR(half.pixels[3], 128, 1);

    const auto pair = engine::Picture::Open((folder / "Pair.png").string());
    EXPECT_EQ(pair->Size(), glm::vec2(2, 1));
    const engine::Bitmap same = pair->Render({2, 1});
    EXPECT_EQ(same.pixels, (std::vector<std::uint8_t>{128, 128, 128, 128, 0, 0, 0, 0})) << "premultiplied";

    for (const char* bad : {"Missing.svg", "Missing.png", "Flag.png"}) {
        SCOPED_TRACE(bad);
        const std::string path = (folder / bad).string();
        if (std::string(bad) == "Flag.png")
            fs::copy_file(folder / "Flag.svg", path);  // an SVG by another name
        try {
            engine::Picture::Open(path);
            ADD_FAILURE() << "no error";
        } catch (const engine::PictureError& error) {
            // Searching backwards from position 0 can match only at the very start, so this asks
            // whether the message begins with the path and a colon.
            EXPECT_EQ(std::string(error.what()).rfind(path + ": ", 0), 0u) << error.what();
        }
    }
    fs::remove_all(folder);
}

TEST(EngineUiSpritesTest, EachShownSizeIsRasterisedOnceAndPathsStartAtTheRoot) {
    engine::ResetProcessState();
    const fs::path folder = testing_support::MakeTempDir("word-duel-sprites");
    WriteFile(folder / "Icons/Flag.svg", kFlagSvg);
    // An atlas that may grow to 256 by 256 at most, small enough to be filled on purpose below.
    engine::render::UiSprites sprites(256);
    sprites.SetRoot(folder.string());
    EXPECT_EQ(sprites.NaturalSize("Icons/Flag.svg"), glm::vec2(64, 32));

    const auto big = sprites.Find("Icons/Flag.svg", {128, 64});
    const auto small = sprites.Find("Icons/Flag.svg", {64, 32});
    const auto bigAgain = sprites.Find("Icons/Flag.svg", {128, 64});
    ASSERT_TRUE(big.sprite && small.sprite && bigAgain.sprite);
    // Three requests but two rasters: the third has the same path and size as the first and gets
    // the same place in the atlas.
    EXPECT_EQ(sprites.SpriteCount(), 2u);
    EXPECT_EQ(bigAgain.sprite->uvMin, big.sprite->uvMin);
    // Texture coordinates are fractions of the atlas's side, so 128 pixels of 256 show as 0.5.
    EXPECT_FLOAT_EQ((big.sprite->uvMax - big.sprite->uvMin).x * 256, 128);
    EXPECT_FLOAT_EQ((small.sprite->uvMax - small.sprite->uvMin).y * 256, 32);

    // Full: the caller clears the atlas and asks again.
    const auto huge = sprites.Find("Icons/Flag.svg", {250, 200});
    // The rasters held already are up to 64 rows high, and 64 + 200 is more than 256. Beside them
    // there is no room either, as 250 leaves only 6 columns.
    EXPECT_TRUE(huge.full);
    EXPECT_FALSE(huge.sprite);
    sprites.Clear();
    EXPECT_TRUE(sprites.Find("Icons/Flag.svg", {250, 200}).sprite);

    EXPECT_FALSE(sprites.NaturalSize("Flag.svg")) << "below the root, not beside it";
    fs::remove_all(folder);
    engine::ResetProcessState();
}

TEST(EngineUiSpritesTest, TheImageStartsSmallAndGrowsKeepingWhatItHolds) {
    engine::ResetProcessState();
    const fs::path folder = testing_support::MakeTempDir("word-duel-sprites");
    WriteFile(folder / "Icons/Flag.svg", kFlagSvg);
    using engine::render::UiSprites;
    UiSprites sprites(4 * UiSprites::INITIAL_SIZE);
    sprites.SetRoot(folder.string());
    EXPECT_EQ(sprites.Size(), UiSprites::INITIAL_SIZE);

    const auto first = sprites.Find("Icons/Flag.svg", {128, 64});
    ASSERT_TRUE(first.sprite);
    // Reads the side and the pixels at the time of the call, so the coordinates given must come
    // from an answer that is still current. The four bytes are copied and can be compared after
    // the image has grown.
    const auto texel = [&](glm::vec2 uv) {
        const glm::ivec2 at = glm::ivec2(uv * static_cast<float>(sprites.Size()));
        const std::size_t index = (static_cast<std::size_t>(at.y) * sprites.Size() + at.x) * 4;
        return std::vector<std::uint8_t>(sprites.Pixels().begin() + index,
                                         sprites.Pixels().begin() + index + 4);
    };
    const glm::vec2 inside = (first.sprite->uvMin + first.sprite->uvMax) * 0.5f;
    const std::vector<std::uint8_t> before = texel(inside);
    // A transparent texel would equal an empty image as well, and the comparison after growing
    // would prove nothing.
    ASSERT_NE(before[3], 0) << "the flag is opaque in its middle";
    const std::uint64_t generation = sprites.Generation();

    // Wider than the image: it doubles, then doubles again.
    const auto wide = sprites.Find("Icons/Flag.svg", {UiSprites::INITIAL_SIZE * 3 / 2, 40});
    ASSERT_TRUE(wide.sprite);
    EXPECT_FALSE(wide.full);
    // One doubling is enough, as one and a half sides fit into two.
    EXPECT_EQ(sprites.Size(), 2 * UiSprites::INITIAL_SIZE);
    // The side is the divisor of all coordinates: the 128 pixels were 128 / side wide and are now
    // half that fraction, so coordinates kept from before would point at the wrong texels.
    EXPECT_NE(sprites.Generation(), generation) << "earlier answers no longer hold";
    const auto firstAgain = sprites.Find("Icons/Flag.svg", {128, 64});
    ASSERT_TRUE(firstAgain.sprite);
    EXPECT_FLOAT_EQ((firstAgain.sprite->uvMax - firstAgain.sprite->uvMin).x * sprites.Size(), 128)
        << "the same raster, where it was";
    EXPECT_EQ(texel((firstAgain.sprite->uvMin + firstAgain.sprite->uvMax) * 0.5f), before);
    const auto rows = sprites.TakeChangedRows();
    EXPECT_EQ(rows.first, 0) << "a grown image is sent again from its top";
    EXPECT_GE(rows.second, 64);

    // Down to the largest side; then it is full.
    for (int i = 0; i < 8 && !sprites.Find("Icons/Flag.svg", {1000 + i, 900}).full; ++i) {
    }
    // The requests in the loop above differ by one pixel in width, so none is answered by an
    // earlier raster and each needs new room. The loop ends at the first full answer, or after
    // eight requests at the latest.
    EXPECT_EQ(sprites.Size(), 4 * UiSprites::INITIAL_SIZE);
    EXPECT_TRUE(sprites.Find("Icons/Flag.svg", {2000, 2000}).full);
    fs::remove_all(folder);
    engine::ResetProcessState();
}

}  // namespace
