#pragma once
/// What the game knows of how it was built and installed.

namespace app {

/// The game's version, from the build ("0.1.0").
extern const char* const VERSION;

/// Where an installed game keeps its content: the folder `share/word-duel/content` of the prefix
/// that the binary's `bin/` sits in (or wherever the build's install puts them). Unless WORD_DUEL_CONTENT
/// names content already, points it at that folder when there is one; a binary run from its build folder
/// keeps the source tree's. `argv0` stands in for the binary's path where the system cannot tell it.
void FindInstalledContent(const char* argv0);

}  // namespace app
