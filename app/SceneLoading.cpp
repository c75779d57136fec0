#include "app/SceneLoading.h"

#include <cstdio>

#include "engine/core/Log.h"

namespace app {

std::optional<tarvel::SceneSetup::SceneContent> LoadContentOrExplain(const GlobalOptions& options) {
    tarvel::SceneSetup::SceneOptions scene;
    scene.language = options.language;
    scene.packFile = options.pack;
    try {
        return tarvel::SceneSetup::LoadSceneContent(scene);
    } catch (const tarvel::Scriptable::ContentError& error) {
        std::fprintf(stderr, "word-duel: bad content: %s\n", error.what());
        return std::nullopt;
    }
}

void UseErrorConsole() {
    engine::Log::AddSink([](engine::LogLevel level, std::string_view text) {
        if (level == engine::LogLevel::Error)
            std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
    });
}

}  // namespace app
