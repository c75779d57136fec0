#pragma once
/// The game's one scene, assembled from content/: what a scene editor would hold. Content is loaded
/// and checked first, so bad content stops the start before any object exists.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/core/Scene.h"
#include "game/scriptable/CustomColor.h"
#include "game/scriptable/LanguagePack.h"

namespace tarvel::SceneSetup {

/// The content/ folder: the WORD_DUEL_CONTENT environment variable, else the source tree's.
std::string ContentRoot();

struct SceneOptions {
    std::string language = "en";  ///< "en" or "ru": which built-in word pack
    std::string packFile;         ///< a word pack file of the player's own, instead of the built-in one
    std::string contentRoot = ContentRoot();
};

/// Everything the scene reads from content/, checked.
struct SceneContent {
    std::shared_ptr<const Scriptable::LanguagePack> words;
    std::shared_ptr<const Scriptable::LanguagePack> enemyNames;
    std::map<std::string, std::shared_ptr<const std::vector<Scriptable::CustomColor>>> colors;
    std::map<std::string, std::shared_ptr<const engine::AnimatorController>> animations;
};

/// Loads and checks the content. Throws Scriptable::ContentError naming the file, entry and rule.
SceneContent LoadSceneContent(const SceneOptions& options);

/// Builds the scene into `scene` (made active). Its first frame has not run yet.
void BuildGameScene(engine::Scene& scene, const SceneContent& content);

}  // namespace tarvel::SceneSetup
