/*
 * Turns the command line's language and pack into scene options, loads the content, and converts a
 * content error into a line on stderr and an exit status.
 */
#include "app/SceneLoading.h"

#include <cstdio>

#include "engine/core/Log.h"
#include "game/managers/GameSettings.h"

namespace app {

LoadedContent LoadContentOrExplain(const GlobalOptions& options) {
    tarvel::SceneSetup::SceneOptions scene;
    // Unless the command line names the language, the settings do.
    scene.languageFixed = !options.language.empty();
    scene.language =
        scene.languageFixed ? options.language
        : tarvel::Managers::GameSettings::WordLanguage(tarvel::Managers::GameSettings::Current()) ==
                tarvel::Scriptable::LanguagePack::Languages::Russian
            ? "ru"
            : "en";
    scene.packFile = options.pack;
    try {
        return LoadedContent(tarvel::SceneSetup::LoadSceneContent(scene));
    } catch (const tarvel::Scriptable::ContentError& error) {
        std::fprintf(stderr, "word-duel: bad content: %s\n", error.what());
        // The status is 2 only when the failing file is the very pack named; an error in another
        // file gives 1 even with --pack.
        return LoadedContent(!options.pack.empty() && error.File() == options.pack ? 2 : 1);
    }
}

}  // namespace app
