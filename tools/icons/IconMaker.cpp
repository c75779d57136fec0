// Renders the playable characters' icons from their models with the game's own renderer:
//
//   icon-maker CONTENT_DIR OUT_DIR [--sheet FILE.png]
//
// For every character of the catalogue under CONTENT_DIR it draws Characters/Models/<prefab>.glb in
// its rest pose, turned three-quarters toward the arena's sun and lit by it, and writes the icon its
// Data file names under OUT_DIR (Characters/Icons/<Name>.png): 256 by 256 pixels, straight (not
// premultiplied) alpha, the background transparent; a bust (head and upper torso) framed by the
// same rule for all from its model's bounds, the body fading out below, outlined light inside dark
// so that it reads on any panel. `--sheet` also writes a contact sheet of every icon over the
// palette's colours, at full size and at 96 pixels, to judge them together.
//
// It draws in SDL's offscreen window on Mesa's software renderer, whatever the machine's graphics
// card, with nothing timed or random: the same models give the same bytes on the same machine.
// The renderer's sky is opaque, so every picture is drawn twice, over black and over white: where
// the two agree the character covers the pixel; where they differ the difference is how much
// background shows through, which gives the alpha of every edge pixel exactly.

#include <stb_image_resize.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <glm/gtc/quaternion.hpp>
#include <limits>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ModelTemplate.h"
#include "engine/render/Png.h"
#include "engine/render/ScenePass.h"
#include "engine/render/UiRenderer.h"
#include "game/characters/CharacterContent.h"
#include "game/scene/ArenaScene.h"
#include "game/scriptable/CustomColor.h"

namespace {

namespace fs = std::filesystem;
using engine::Object;
using engine::Scene;

constexpr int ICON_SIZE = 256;
/// Drawn at twice the size (with 4 samples a pixel) and averaged down: 16 samples an icon pixel.
constexpr int SUPERSAMPLING = 2;
constexpr int DRAWN_SIZE = ICON_SIZE * SUPERSAMPLING;

/// The character turns this far from facing the camera, toward the sun (to the viewer's left).
constexpr float TURN_DEGREES = -30.0f;
/// The camera looks down on the character a little, as the arena's camera does (18°).
constexpr float PITCH_DEGREES = 12.0f;
/// The empty border around the framed part of the character, as a share of the icon's side.
constexpr float MARGIN = 0.07f;
/// The body below the bust fades out over this share of the icon's height, above a clear strip.
constexpr float FADE_HEIGHT = 0.2f;
constexpr float FADE_CLEAR = 0.02f;

/// One line of the outline: its width in icon pixels and its colour as shown.
struct OutlineLine {
    float width;
    glm::vec3 color;
    float opacity;
};
constexpr OutlineLine INNER_OUTLINE{1.5f, {1.0f, 0.98f, 0.94f}, 0.9f};
constexpr OutlineLine OUTER_OUTLINE{1.5f, {0.12f, 0.12f, 0.16f}, 0.8f};  // the palette's ink

/// A picture in floating point: premultiplied RGBA as shown on screen, rows top to bottom.
struct Picture {
    int size = 0;
    std::vector<glm::vec4> pixels;

    explicit Picture(int side) : size(side), pixels(static_cast<std::size_t>(side) * side, glm::vec4(0.0f)) {}
    glm::vec4& At(int x, int y) { return pixels[static_cast<std::size_t>(y) * size + x]; }
    const glm::vec4& At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * size + x]; }
};

/// The square of the camera's view that the icon shows: its centre and half its side, in the
/// camera's space (x right, y up).
struct Framing {
    glm::vec2 center{0.0f};
    float halfSide = 0.5f;
};

/// The bounds, in the camera's space, of every vertex drawn under `part` (its own mesh and its
/// children's).
void AddViewBounds(const Object& part, const glm::quat& cameraRotation, glm::vec2& min, glm::vec2& max) {
    const glm::mat4 toView = glm::mat4_cast(glm::conjugate(cameraRotation));
    for (const auto* renderer : part.GetComponentsInChildren<engine::render::MeshRenderer>()) {
        const glm::mat4 toViewOfPart = toView * renderer->Owner().LocalToWorld();
        for (const auto& vertex : renderer->GetMesh()->Vertices()) {
            const glm::vec2 seen(toViewOfPart * glm::vec4(vertex.position, 1.0f));
            min = glm::min(min, seen);
            max = glm::max(max, seen);
        }
    }
}

/// The same rule for every character, a bust: the head with all it carries and the upper half of
/// the torso fill the icon but for the margin, centred; below, the body fades out (see FadeBottom).
Framing FrameOf(const Object& character, const glm::quat& cameraRotation, const std::string& model) {
    const auto boundsOf = [&](const char* name) {
        const Object* part = character.FindChild(name);
        if (!part)
            throw std::runtime_error(model + ": the model has no \"" + std::string(name) +
                                     "\" node to frame the icon by");
        std::pair<glm::vec2, glm::vec2> bounds{glm::vec2(std::numeric_limits<float>::max()),
                                               glm::vec2(std::numeric_limits<float>::lowest())};
        AddViewBounds(*part, cameraRotation, bounds.first, bounds.second);
        return bounds;
    };
    const auto [headMin, headMax] = boundsOf("Head");
    const auto [torsoMin, torsoMax] = boundsOf("Torso");
    const glm::vec2 min(std::min(headMin.x, torsoMin.x), (torsoMin.y + torsoMax.y) * 0.5f);
    const glm::vec2 max = glm::max(headMax, torsoMax);
    const glm::vec2 span = max - min;
    return {(min + max) * 0.5f, std::max(span.x, span.y) * 0.5f / (1.0f - 2.0f * MARGIN)};
}

/// The drawable's pixels with the sky one flat colour, as shown.
std::vector<std::uint8_t> DrawOver(engine::render::ScenePass& pass, const Scene& scene,
                                   engine::render::Camera& camera, float sky) {
    camera.SetSky(glm::vec3(sky), glm::vec3(sky));
    if (!pass.Draw(scene, {DRAWN_SIZE, DRAWN_SIZE}))
        throw std::runtime_error("the icon's scene has no camera");
    return engine::render::UiRenderer::ReadPixels({DRAWN_SIZE, DRAWN_SIZE});
}

/// The character alone, premultiplied: over black a pixel shows coverage × colour, over white that
/// plus the uncovered share, so the difference is 1 − alpha.
Picture Unmatte(const std::vector<std::uint8_t>& overBlack, const std::vector<std::uint8_t>& overWhite) {
    Picture picture(DRAWN_SIZE);
    for (std::size_t i = 0; i < picture.pixels.size(); ++i) {
        glm::vec3 black, white;
        for (int c = 0; c < 3; ++c) {
            black[c] = static_cast<float>(overBlack[i * 4 + c]) / 255.0f;
            white[c] = static_cast<float>(overWhite[i * 4 + c]) / 255.0f;
        }
        const glm::vec3 showingThrough = white - black;
        const float alpha =
            std::clamp(1.0f - (showingThrough.x + showingThrough.y + showingThrough.z) / 3.0f, 0.0f, 1.0f);
        picture.pixels[i] = glm::vec4(glm::min(black, glm::vec3(alpha)), alpha);
    }
    return picture;
}

Picture Downsample(const Picture& drawn) {
    Picture icon(drawn.size / SUPERSAMPLING);
    for (int y = 0; y < icon.size; ++y)
        for (int x = 0; x < icon.size; ++x) {
            glm::vec4 sum(0.0f);
            for (int dy = 0; dy < SUPERSAMPLING; ++dy)
                for (int dx = 0; dx < SUPERSAMPLING; ++dx)
                    sum += drawn.At(x * SUPERSAMPLING + dx, y * SUPERSAMPLING + dy);
            icon.At(x, y) = sum / float(SUPERSAMPLING * SUPERSAMPLING);
        }
    return icon;
}

/// The coverage of `picture` grown by `width` pixels, its outer edge smooth.
std::vector<float> Grown(const Picture& picture, float width) {
    std::vector<float> grown(picture.pixels.size(), 0.0f);
    const int reach = static_cast<int>(std::ceil(width + 0.5f));
    for (int y = 0; y < picture.size; ++y)
        for (int x = 0; x < picture.size; ++x) {
            float coverage = 0.0f;
            for (int dy = std::max(-reach, -y); dy <= std::min(reach, picture.size - 1 - y); ++dy)
                for (int dx = std::max(-reach, -x); dx <= std::min(reach, picture.size - 1 - x); ++dx) {
                    const float distance = std::sqrt(static_cast<float>(dx * dx + dy * dy));
                    const float weight = std::clamp(width + 0.5f - distance, 0.0f, 1.0f);
                    coverage = std::max(coverage, picture.At(x + dx, y + dy).a * weight);
                }
            grown[static_cast<std::size_t>(y) * picture.size + x] = coverage;
        }
    return grown;
}

/// The character over its outline: a light line along the silhouette, which shows on dark panels,
/// inside a dark one, which shows on light panels.
Picture Outline(const Picture& character) {
    const std::vector<float> inner = Grown(character, INNER_OUTLINE.width);
    const std::vector<float> outer = Grown(character, INNER_OUTLINE.width + OUTER_OUTLINE.width);
    Picture outlined(character.size);
    for (std::size_t i = 0; i < character.pixels.size(); ++i) {
        const auto layer = [](const OutlineLine& line, float coverage) {
            return glm::vec4(line.color, 1.0f) * line.opacity * coverage;
        };
        const glm::vec4 innerLine = layer(INNER_OUTLINE, inner[i]);
        const glm::vec4 lines = innerLine + (1.0f - innerLine.a) * layer(OUTER_OUTLINE, outer[i]);
        const glm::vec4& front = character.pixels[i];
        outlined.pixels[i] = front + (1.0f - front.a) * lines;
    }
    return outlined;
}

/// The cut body fades out toward the bottom edge, which it leaves clear.
void FadeBottom(Picture& picture) {
    for (int y = 0; y < picture.size; ++y) {
        const float fromBottom =
            (static_cast<float>(picture.size - y) - 0.5f) / static_cast<float>(picture.size);
        const float t = std::clamp((fromBottom - FADE_CLEAR) / FADE_HEIGHT, 0.0f, 1.0f);
        for (int x = 0; x < picture.size; ++x) picture.At(x, y) *= t * t * (3.0f - 2.0f * t);
    }
}

/// RGBA bytes with straight alpha, as PNG files hold them.
std::vector<std::uint8_t> ToBytes(const Picture& picture) {
    std::vector<std::uint8_t> bytes(picture.pixels.size() * 4);
    const auto byte = [](float value) {
        return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
    };
    for (std::size_t i = 0; i < picture.pixels.size(); ++i) {
        const glm::vec4& pixel = picture.pixels[i];
        const std::uint8_t alpha = byte(pixel.a);
        if (alpha == 0)
            continue;  // transparent black
        for (int c = 0; c < 3; ++c) bytes[i * 4 + c] = byte(pixel[c] / pixel.a);
        bytes[i * 4 + 3] = alpha;
    }
    return bytes;
}

/// The icon of one model: its copy in a scene of its own with the arena's sun and a camera that
/// frames it.
std::vector<std::uint8_t> RenderIcon(engine::render::ScenePass& pass, const std::string& modelPath) {
    const auto model = engine::render::ModelTemplate::Load(modelPath);
    Scene scene;
    scene.MakeActive();
    Object& character = model->Instantiate(scene);
    character.SetRotation(glm::angleAxis(glm::radians(TURN_DEGREES), glm::vec3(0.0f, 1.0f, 0.0f)));

    Object& sun = scene.CreateObject("Sun");
    sun.SetRotation(engine::render::LookRotation(tarvel::SceneSetup::ArenaLight::SUN_DIRECTION));
    sun.AddComponent<engine::render::DirectionalLight>();

    const glm::quat cameraRotation =
        glm::angleAxis(-glm::radians(PITCH_DEGREES), glm::vec3(1.0f, 0.0f, 0.0f));
    const Framing framing = FrameOf(character, cameraRotation, modelPath);
    constexpr float DISTANCE = 5.0f;
    Object& cameraObject = scene.CreateObject("Camera");
    cameraObject.SetRotation(cameraRotation);
    cameraObject.SetPosition(cameraRotation * glm::vec3(framing.center, DISTANCE));
    auto& camera = cameraObject.AddComponent<engine::render::Camera>();
    camera.SetOrthographicSize(framing.halfSide);
    camera.SetClipPlanes(0.1f, 2.0f * DISTANCE);

    const Picture drawn = Unmatte(DrawOver(pass, scene, camera, 0.0f), DrawOver(pass, scene, camera, 1.0f));
    Picture icon = Outline(Downsample(drawn));
    FadeBottom(icon);
    return ToBytes(icon);
}

// The contact sheet: every icon at full size, and at 96 pixels, the size of a selector tile on a
// phone, over the opaque colours of the game's palette.
constexpr int SMALL_SIZE = 96;

/// Fills a cell of the sheet with `background` and puts the icon over it, centred.
void PutCell(std::vector<std::uint8_t>& sheet, int sheetWidth, glm::ivec2 cell, glm::ivec2 cellSize,
             const std::vector<std::uint8_t>& icon, int size, const glm::vec3& background) {
    const glm::ivec2 offset = (cellSize - size) / 2;
    for (int y = 0; y < cellSize.y; ++y)
        for (int x = 0; x < cellSize.x; ++x) {
            const glm::ivec2 at = glm::ivec2(x, y) - offset;
            const bool inside = at.x >= 0 && at.y >= 0 && at.x < size && at.y < size;
            const std::uint8_t* from =
                inside ? &icon[(static_cast<std::size_t>(at.y) * size + at.x) * 4] : nullptr;
            const float alpha = from ? static_cast<float>(from[3]) / 255.0f : 0.0f;
            std::uint8_t* to = &sheet[(static_cast<std::size_t>(cell.y + y) * sheetWidth + cell.x + x) * 4];
            for (int c = 0; c < 3; ++c) {
                const float front = from ? static_cast<float>(from[c]) / 255.0f : 0.0f;
                to[c] = static_cast<std::uint8_t>(
                    std::lround((front * alpha + background[c] * (1.0f - alpha)) * 255.0f));
            }
            to[3] = 255;
        }
}

/// Columns: the characters. Rows: the icons at full size over the first two opaque colours of
/// Colors/Palette.json, then at 96 pixels over each of them.
void WriteSheet(const std::string& path, const fs::path& content,
                const std::vector<std::vector<std::uint8_t>>& icons) {
    std::vector<glm::vec3> backgrounds;
    for (const auto& color :
         tarvel::Scriptable::LoadColorList((content / "Colors" / "Palette.json").string()))
        if (color.Color.a >= 1.0f)
            backgrounds.emplace_back(color.Color.r, color.Color.g, color.Color.b);
    if (backgrounds.size() < 2)
        throw std::runtime_error("the palette has fewer than two opaque colours to show the icons over");
    const int large = 2, small = static_cast<int>(backgrounds.size());
    const int width = static_cast<int>(icons.size()) * ICON_SIZE;
    const int smallRow = SMALL_SIZE + 16;
    const int height = large * ICON_SIZE + small * smallRow;
    std::vector<std::uint8_t> sheet(static_cast<std::size_t>(width) * height * 4);
    std::vector<std::uint8_t> reduced(static_cast<std::size_t>(SMALL_SIZE) * SMALL_SIZE * 4);
    for (std::size_t i = 0; i < icons.size(); ++i) {
        const int left = static_cast<int>(i) * ICON_SIZE;
        for (int row = 0; row < large; ++row)
            PutCell(sheet, width, {left, row * ICON_SIZE}, {ICON_SIZE, ICON_SIZE}, icons[i], ICON_SIZE,
                    backgrounds[static_cast<std::size_t>(row)]);
        stbir_resize_uint8_srgb(icons[i].data(), ICON_SIZE, ICON_SIZE, 0, reduced.data(), SMALL_SIZE,
                                SMALL_SIZE, 0, 4, 3, 0);
        for (int row = 0; row < small; ++row)
            PutCell(sheet, width, {left, large * ICON_SIZE + row * smallRow}, {ICON_SIZE, smallRow}, reduced,
                    SMALL_SIZE, backgrounds[static_cast<std::size_t>(row)]);
    }
    engine::render::WritePng(path, sheet, {width, height});
}

int Run(int argc, char** argv) {
    if (argc != 3 && !(argc == 5 && std::string(argv[3]) == "--sheet")) {
        std::fprintf(stderr, "usage: icon-maker CONTENT_DIR OUT_DIR [--sheet FILE.png]\n");
        return 2;
    }
    const fs::path content = argv[1], out = argv[2];
    // The catalogue without its icons, which are what this makes.
    const auto characters =
        tarvel::Characters::LoadCharacterContent(content.string(), tarvel::Characters::IconFiles::Unchecked);

    // Mesa's software renderer in an offscreen window, whatever the machine has.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    engine::WindowOptions options;
    options.title = "Word Duel icons";
    options.size = {DRAWN_SIZE, DRAWN_SIZE};
    options.vsync = false;
    engine::Window window(options);
    if (window.DrawableSize() != glm::ivec2(DRAWN_SIZE, DRAWN_SIZE))
        throw std::runtime_error("the offscreen window is " + std::to_string(window.DrawableSize().x) +
                                 " by " + std::to_string(window.DrawableSize().y) + " pixels, not " +
                                 std::to_string(DRAWN_SIZE) + " square");
    engine::render::ScenePass pass({.shadowMapSize = 1024, .samples = 4});

    std::vector<std::vector<std::uint8_t>> icons;
    for (const auto& character : characters.catalogue) {
        const fs::path model = content / "Characters" / "Models" / (character.prefab + ".glb");
        icons.push_back(RenderIcon(pass, model.string()));
        const fs::path icon = out / character.icon;
        fs::create_directories(icon.parent_path());
        engine::render::WritePng(icon.string(), icons.back(), {ICON_SIZE, ICON_SIZE});
        std::printf("wrote %s\n", icon.string().c_str());
    }
    if (argc == 5)
        WriteSheet(argv[4], content, icons);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return Run(argc, argv);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "icon-maker: %s\n", error.what());
        return 1;
    }
}
