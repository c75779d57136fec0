/*
 * Picks the content folder anew on each call; an empty variable counts as unset.
 */
#include "game/scene/ContentPaths.h"

#include <cstdlib>

namespace tarvel::Scene {

std::string ContentRoot() {
    if (const char* env = std::getenv("WORD_DUEL_CONTENT"); env && *env)
        return env;
    return WORD_DUEL_CONTENT_DIR;
}

}  // namespace tarvel::Scene
