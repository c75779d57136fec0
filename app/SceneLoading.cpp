/*
 * Turns the chosen language and pack into scene content, or a content error into one line on
 * standard error and an exit status.
 */
#include "app/SceneLoading.h"

#include <cstdio>

#include "engine/core/Log.h"

namespace app {

LoadedContent LoadContentOrExplain(const GlobalOptions& options) {
    tarvel::SceneSetup::SceneOptions scene;
    scene.language = options.language;
    scene.packFile = options.pack;
    try {
        return LoadedContent(tarvel::SceneSetup::LoadSceneContent(scene));
    } catch (const tarvel::Scriptable::ContentError& error) {
        std::fprintf(stderr, "word-duel: bad content: %s\n", error.what());
        // Gives 2 only when the error's file equals the --pack text.
        return LoadedContent(!options.pack.empty() && error.File() == options.pack ? 2 : 1);
    }
}

}  // namespace app
