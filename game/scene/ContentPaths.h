#pragma once
/// Where the game's content files live.

#include <string>

namespace tarvel::Scene {

/// The content/ folder: WORD_DUEL_CONTENT environment variable, else the folder the build was made from.
std::string ContentRoot();

}  // namespace tarvel::Scene
