// What a drawn battle frame costs against an empty one, in the offscreen window on Mesa's software
// renderer (four threads): the battle screen's UI over the arena (floor and props, both bases, two
// characters, shadows) against a clear and a swap of the same drawable. Every timed frame ends with
// glFinish, so the time is the drawing's, not the queueing's; the scene is not stepped between
// frames. A second line times the battle frame with the characters turning a little every frame, as
// their idle animation moves them, so that the shadow map is drawn again each time. Prints:
//   battle frame: median 1.23 ms, p99 2.34 ms; empty frame: median 0.41 ms, p99 0.80 ms; ratio median 3.0,
//   p99 2.9
//   characters moving: median 1.50 ms, p99 2.60 ms; ratio median 3.7, p99 3.3
//
// The arena is put together here by hand from the models under the content folder (or --models
// DIR); where they are missing, boxes of the same sizes stand in (a note on stderr says so).
// `--shot FILE.png` also writes the battle frame, to judge how it looks.

#include <GLES3/gl3.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

#include "engine/core/ProcessState.h"
#include "engine/core/Random.h"
#include "engine/platform/DataDirectory.h"
#include "engine/platform/Font.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ModelTemplate.h"
#include "engine/render/Png.h"
#include "engine/render/ScenePass.h"
#include "engine/render/UiRenderer.h"
#include "game/scene/GameSession.h"
#include "support/TempDir.h"

namespace {

using engine::Object;
using engine::Scene;
using namespace engine::render;

constexpr int WARM_UP_FRAMES = 30;
constexpr int ROUNDS = 6;
constexpr int FRAMES_PER_ROUND = 60;

Object& StandIn(Scene& scene, Object* parent, const char* name, const glm::vec3& at, const glm::vec3& size,
                const glm::vec3& color) {
    Object& object = scene.CreateObject(name, parent);
    object.SetLocalPosition(at);
    object.AddComponent<MeshRenderer>(Mesh::Box(size), std::make_shared<Material>(glm::vec4(color, 1)));
    return object;
}

/// A model's copy, or boxes of about its size when its file is missing.
Object& Place(Scene& scene, const std::string& file, const std::function<Object&()>& standIn, bool& stoodIn) {
    if (std::filesystem::exists(file))
        return ModelTemplate::Load(file)->Instantiate(scene);
    stoodIn = true;
    return standIn();
}

/// The arena as the battle shows it: the floor and its props, the bases at x = -1.3 and 1.3 (their
/// fractured copies hidden), a character on each pedestal turned toward the other, the camera in
/// front and a little above, sized to the bases' width, and the sun. The characters are added to
/// `characters`.
bool BuildArena(Scene& scene, const std::string& models, glm::ivec2 drawable,
                std::vector<Object*>& characters) {
    bool stoodIn = false;
    Object& arena = Place(
        scene, models + "/Arena/Arena.glb",
        [&]() -> Object& {
            return StandIn(scene, nullptr, "Floor", {0, -0.1f, 0}, {8, 0.2f, 4}, {0.27f, 0.6f, 0.12f});
        },
        stoodIn);
    // The ground and the hills far behind only take shadows: the map then covers just what throws them.
    for (auto* part : arena.GetComponentsInChildren<MeshRenderer>())
        if (part->Owner().Name() == "Floor" || part->Owner().Name().rfind("Hill", 0) == 0)
            part->SetCastsShadows(false);
    for (const float side : {-1.0f, 1.0f}) {
        const std::string name = side < 0 ? "PlayerBase" : "EnemyBase";
        Object& base = Place(
            scene, models + "/Arena/" + name + ".glb",
            [&]() -> Object& {
                Object& root = scene.CreateObject(name);
                StandIn(scene, &root, "Column", {0, 0.5f, 0}, {0.4f, 1, 0.4f}, {0.1f, 0.07f, 0.16f});
                for (int layer = 0; layer < 8; ++layer)
                    StandIn(scene, &root, "Layer", {0, 0.84f - 0.095f * static_cast<float>(layer), 0},
                            glm::vec3(0.68f + 0.075f * static_cast<float>(layer), 0.09f,
                                      0.68f + 0.075f * static_cast<float>(layer)),
                            {0.27f, 0.19f, 0.39f});
                return root;
            },
            stoodIn);
        base.SetPosition({1.3f * side, 0, 0});
        for (Object* part : base.Children())
            if (part->Name().find("Fractured") != std::string::npos)
                part->SetActive(false);
        Object& character = Place(
            scene, models + "/Characters/Models/" + (side < 0 ? "Knight" : "Demon") + ".glb",
            [&]() -> Object& {
                Object& root = scene.CreateObject("Character");
                StandIn(scene, &root, "Torso", {0, 0.45f, 0}, {0.35f, 0.5f, 0.25f}, {0.6f, 0.2f, 0.2f});
                StandIn(scene, &root, "Head", {0, 0.85f, 0}, glm::vec3(0.3f), {0.9f, 0.6f, 0.4f});
                return root;
            },
            stoodIn);
        character.SetPosition({1.3f * side, 1.0f, 0});
        character.SetRotation(glm::angleAxis(glm::radians(-60.0f * side), glm::vec3(0, 1, 0)));
        characters.push_back(&character);
    }

    Object& cameraObject = scene.CreateObject("Camera");
    const glm::vec3 target{0, 0.35f, 0};
    const glm::vec3 eye =
        target + glm::vec3(0, std::sin(glm::radians(12.0f)), std::cos(glm::radians(12.0f))) * 12.0f;
    cameraObject.SetPosition(eye);
    cameraObject.SetRotation(LookRotation(target - eye));
    auto& camera = cameraObject.AddComponent<Camera>();
    camera.SetOrthographicSize(4.6f / 2 * static_cast<float>(drawable.y) / static_cast<float>(drawable.x));
    camera.SetClipPlanes(0.5f, 40);
    camera.SetFog(14, 30, 0.3f);
    Object& sun = scene.CreateObject("Sun");
    sun.SetRotation(LookRotation(glm::normalize(glm::vec3(0.8f, -0.9f, -0.3f))));
    sun.AddComponent<DirectionalLight>();
    return !stoodIn;
}

struct Timing {
    double median = 0;
    double p99 = 0;
};

Timing Summarise(std::vector<double> milliseconds) {
    std::sort(milliseconds.begin(), milliseconds.end());
    const auto at = [&](double fraction) {
        return milliseconds[std::min(
            milliseconds.size() - 1,
            static_cast<std::size_t>(fraction * static_cast<double>(milliseconds.size())))];
    };
    return {at(0.5), at(0.99)};
}

}  // namespace

int main(int argc, char** argv) {
    // Before Mesa loads: the same four rasteriser threads on every machine.
    setenv("LP_NUM_THREADS", "4", 1);
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    std::string models = tarvel::SceneSetup::ContentRoot();
    std::string shot;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::string(argv[i]) == "--models")
            models = argv[i + 1];
        if (std::string(argv[i]) == "--shot")
            shot = argv[i + 1];
    }

    engine::ResetProcessState();
    const auto dataDir = testing_support::MakeTempDir("word-duel-frame-bench");
    engine::DataDirectory::SetPath(dataDir.string());
    engine::Random::Seed(1);
    engine::WindowOptions options;
    options.vsync = false;
    engine::Window window(options);
    const glm::ivec2 drawable = window.DrawableSize();

    const auto content = tarvel::SceneSetup::LoadSceneContent({});
    tarvel::SceneSetup::GameSession session(content);
    session.Play();
    for (int i = 0; i < 40; ++i) session.Step(0.05f);  // on the battle screen, the keyboard shown
    std::vector<Object*> characters;
    if (!BuildArena(session.Scene(), models, drawable, characters))
        std::fprintf(stderr, "frame-bench: no models under %s; boxes stand in for them\n", models.c_str());

    engine::Font font(engine::Font::FindFile());
    UiRenderer ui(font);
    ui.SetContentRoot(tarvel::SceneSetup::ContentRoot());  // the hearts and icons, as the game draws them
    ScenePass scenePass;
    const auto battleFrame = [&] {
        const bool shown = scenePass.Draw(session.Scene(), drawable);
        ui.Draw(session.Scene(), drawable, shown ? UiBackdrop::None : UiBackdrop::Opaque);
    };
    int turn = 0;
    const auto movingFrame = [&] {
        // A degree back and forth about the vertical: every part of both characters moves.
        const glm::quat step = glm::angleAxis(glm::radians(turn++ % 2 ? -1.0f : 1.0f), glm::vec3(0, 1, 0));
        for (Object* character : characters) character->SetRotation(step * character->Rotation());
        battleFrame();
    };
    const auto emptyFrame = [] {
        glClearColor(0.2f, 0.3f, 0.4f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    };
    const auto timed = [&](const std::function<void()>& draw, std::vector<double>& into, int frames) {
        for (int i = 0; i < frames; ++i) {
            const double start = engine::Window::Seconds();
            draw();
            window.Swap();
            glFinish();
            into.push_back((engine::Window::Seconds() - start) * 1000.0);
        }
    };

    if (!shot.empty()) {
        battleFrame();
        WritePng(shot, UiRenderer::ReadPixels(drawable), drawable);
    }
    std::vector<double> battle, moving, empty, discarded;
    timed(battleFrame, discarded, WARM_UP_FRAMES);
    timed(movingFrame, discarded, WARM_UP_FRAMES);
    timed(emptyFrame, discarded, WARM_UP_FRAMES);
    // Rounds in turn, so that a slower spell of the machine weighs on all alike.
    for (int round = 0; round < ROUNDS; ++round) {
        timed(battleFrame, battle, FRAMES_PER_ROUND);
        timed(movingFrame, moving, FRAMES_PER_ROUND);
        timed(emptyFrame, empty, FRAMES_PER_ROUND);
    }
    const Timing b = Summarise(battle), m = Summarise(moving), e = Summarise(empty);
    std::printf(
        "battle frame: median %.2f ms, p99 %.2f ms; empty frame: median %.2f ms, p99 %.2f ms; ratio median "
        "%.1f, p99 %.1f\n",
        b.median, b.p99, e.median, e.p99, b.median / e.median, b.p99 / e.p99);
    std::printf("characters moving: median %.2f ms, p99 %.2f ms; ratio median %.1f, p99 %.1f\n", m.median,
                m.p99, m.median / e.median, m.p99 / e.p99);
    std::filesystem::remove_all(dataDir);
    return 0;
}
