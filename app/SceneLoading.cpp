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

}  // namespace app
