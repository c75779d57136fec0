#pragma once
// Helpers for scenario tests: small word packs written for one test, and the states of the scene.

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "game/scene/GameScene.h"
#include "support/GameFixture.h"

namespace testing_support {

/// Writes a word pack next to the test's save and returns scene options that use it.
inline tarvel::SceneSetup::SceneOptions PackOptions(const std::filesystem::path& dir,
                                                    const std::string& language,
                                                    const std::vector<std::string>& words) {
    nlohmann::json pack{{"Language", language}, {"Words", words}, {"Hints", nlohmann::json::array()}};
    for (const auto& word : words)
        pack["Hints"].push_back("A hint for " + std::to_string(word.size()) + " letters");
    const auto path = dir / "pack.json";
    std::ofstream(path) << pack.dump();
    tarvel::SceneSetup::SceneOptions options;
    options.packFile = path.string();
    return options;
}

/// Game time as the trace writes it, to the millisecond.
inline double Now() {
    return std::round(engine::Time::Now() * 1000.0) / 1000.0;
}

}  // namespace testing_support
