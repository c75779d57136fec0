/*
 * Plays a headless game inside the test process and reads back what happened from its trace. SetUp
 * gives the process a new data folder and an in-memory trace, StartGame builds the game, and
 * Script plays actions into it. The queries parse that trace afresh on each call, so they also see
 * lines written since the last one.
 */
#include "support/GameFixture.h"

#include "support/TempDir.h"

#include "engine/core/ProcessState.h"
#include "engine/core/Random.h"
#include "engine/core/Trace.h"
#include "engine/platform/DataDirectory.h"

namespace testing_support {

// The reset comes first so that it cannot undo the data path, seed, recorders and trace set after
// it.
void GameFixture::SetUp() {
    engine::ResetProcessState();
    _dataDir = MakeTempDir("word-duel-test");
    engine::DataDirectory::SetPath(_dataDir.string());
    engine::Random::Seed(20261223);  // repeatable opponents
    log.Attach();
    haptics.Install();
    engine::Trace::Open(_trace);
}

// The game goes before the process state it ran on; a folder that cannot be removed does not fail
// the test.
void GameFixture::TearDown() {
    _game.reset();
    engine::ResetProcessState();
    std::error_code ignored;
    std::filesystem::remove_all(_dataDir, ignored);
}

void GameFixture::StartGame(const tarvel::SceneSetup::SceneOptions& options) {
    StartGame(tarvel::SceneSetup::LoadSceneContent(options));
}

void GameFixture::StartGame(tarvel::SceneSetup::SceneContent content) {
    _game.reset();  // one scene at a time: its components register as the instances
    _content = std::move(content);
    _game = std::make_unique<app::HeadlessGame>(*_content);
}

// Needs a StartGame before it, since the game is used unchecked.
void GameFixture::Script(const std::string& text) {
    std::istringstream in(text);
    _game->Run(app::ParseScript(in, "test script"), "test script");
}

std::vector<TraceLine> GameFixture::Trace() const {
    std::vector<TraceLine> lines;
    std::istringstream in(_trace.str());
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    return lines;
}

std::vector<TraceLine> GameFixture::Lines(const std::string& kind, const std::string& name) const {
    std::vector<TraceLine> found;
    // A line without a name counts as "", so it matches only when no name is asked for.
    for (const auto& line : Trace())
        if (line["kind"] == kind && (name.empty() || line.value("name", "") == name))
            found.push_back(line);
    return found;
}

std::optional<double> GameFixture::FirstTime(const std::string& kind, const std::string& name,
                                             double from) const {
    for (const auto& line : Lines(kind, name))
        if (line["t"].get<double>() >= from - 1e-9)
            return line["t"].get<double>();
    return std::nullopt;
}

std::vector<std::string> GameFixture::EventNames(double from) const {
    std::vector<std::string> names;
    for (const auto& line : Lines("event"))
        if (line["t"].get<double>() >= from - 1e-9)
            names.push_back(line["name"]);
    return names;
}

// `fromLine` indexes all trace lines, including kinds dropped here, so Trace().size() taken before
// an action selects what follows it.
std::vector<std::string> GameFixture::Happenings(std::size_t fromLine) const {
    const auto lines = Trace();
    std::vector<std::string> out;
    for (std::size_t i = fromLine; i < lines.size(); ++i) {
        const auto& line = lines[i];
        const std::string kind = line["kind"];
        if (kind == "event")
            out.push_back(line["name"]);
        if (kind == "judge")
            out.push_back("judge " + line["letter"].get<std::string>());
        if (kind == "blocker")
            out.push_back(line["shown"].get<bool>() ? "blocker on" : "blocker off");
        if (kind == "save")
            out.push_back("save");
        if (kind == "haptic")
            out.push_back("haptic " + line["name"].get<std::string>());
    }
    return out;
}

}  // namespace testing_support
