#pragma once
// A fresh process with the real game session, headless: a temporary data directory, recording log and
// haptics, and the trace kept in memory so tests read what happened and when.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/Script.h"
#include "engine/core/Log.h"
#include "engine/platform/Haptics.h"
#include "game/scene/GameScene.h"

namespace testing_support {

/// One trace line.
using TraceLine = nlohmann::json;

class GameFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    /// Builds the scene (content from the source tree unless `options` say otherwise) and runs its
    /// first frame. Tests may change the save file or options before calling it.
    void StartGame(const tarvel::SceneSetup::SceneOptions& options = {});
    /// The same on content made or changed by the test.
    void StartGame(tarvel::SceneSetup::SceneContent content);
    /// Runs a script given as text.
    void Script(const std::string& text);

    /// Every trace line so far.
    std::vector<TraceLine> Trace() const;
    /// Lines of one kind (and name, when given).
    std::vector<TraceLine> Lines(const std::string& kind, const std::string& name = "") const;
    /// Game time of the first line of that kind and name at or after `from`, if any.
    std::optional<double> FirstTime(const std::string& kind, const std::string& name, double from = 0) const;
    /// Names of the "event" lines, in order, from game time `from` on.
    std::vector<std::string> EventNames(double from = 0) const;
    /// The names of the events, judges and blocker changes between two trace positions, compactly.
    std::vector<std::string> Happenings(std::size_t fromLine) const;
    std::size_t TraceSize() const { return Trace().size(); }
    /// The trace as written, byte for byte.
    std::string TraceText() const { return _trace.str(); }

    /// The headless front end, for scripts; Session() for the game's answers and actions.
    app::HeadlessGame& Game() { return *_game; }
    tarvel::SceneSetup::GameSession& Session() { return _game->Session(); }
    std::filesystem::path DataDir() const { return _dataDir; }

    engine::RecordingLog log;
    engine::RecordingHaptics haptics;

private:
    std::filesystem::path _dataDir;
    std::ostringstream _trace;
    std::optional<tarvel::SceneSetup::SceneContent> _content;
    std::unique_ptr<app::HeadlessGame> _game;
};

}  // namespace testing_support
