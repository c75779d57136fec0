#pragma once
// Shared helpers for the engine tests: a fresh process state and an active scene per test, a journal
// of lifecycle hooks, and a trace captured into memory.

#include <gtest/gtest.h>

#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <nlohmann/json.hpp>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/ProcessState.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"

// Readable failure messages for glm vectors.
namespace glm {
template <length_t L, typename T, qualifier Q>
void PrintTo(const vec<L, T, Q>& v, std::ostream* out) {
    *out << "(";
    for (length_t i = 0; i < L; ++i) *out << (i ? ", " : "") << v[i];
    *out << ")";
}
}  // namespace glm

namespace enginetest {

/// One frame of the virtual clock used throughout: exactly representable, so sums stay exact.
inline constexpr float kFrame = 0.25f;

/// Lines of hook calls, "label.Hook", in the order they happened.
class Journal {
public:
    void Add(std::string line) { _lines.push_back(std::move(line)); }
    /// Everything written since the last call.
    std::vector<std::string> Take() { return std::exchange(_lines, {}); }
    const std::vector<std::string>& Lines() const { return _lines; }

private:
    std::vector<std::string> _lines;
};

/// A component that writes every hook to a journal and runs an optional action in it.
class Probe : public engine::Component {
public:
    Probe(Journal& journal, std::string label) : _journal(journal), _label(std::move(label)) {}

    std::function<void()> onAwake, onEnable, onStart, onUpdate, onDisable, onDestroy;
    int updates = 0;

protected:
    void Awake() override { Hook("Awake", onAwake); }
    void OnEnable() override { Hook("OnEnable", onEnable); }
    void Start() override { Hook("Start", onStart); }
    void Update() override {
        ++updates;
        Hook("Update", onUpdate);
    }
    void OnDisable() override { Hook("OnDisable", onDisable); }
    void OnDestroy() override { Hook("OnDestroy", onDestroy); }

private:
    void Hook(const char* name, const std::function<void()>& action) {
        _journal.Add(_label + "." + name);
        if (action)
            action();
    }

    Journal& _journal;
    std::string _label;
};

/// The trace written to memory, read back as parsed lines.
class TraceCapture {
public:
    void Open() { engine::Trace::Open(_out); }
    std::vector<nlohmann::json> Lines() const {
        std::vector<nlohmann::json> lines;
        std::istringstream in(_out.str());
        for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
        return lines;
    }
    std::vector<nlohmann::json> LinesOfKind(const std::string& kind) const {
        std::vector<nlohmann::json> found;
        for (auto& line : Lines())
            if (line.value("kind", "") == kind)
                found.push_back(std::move(line));
        return found;
    }

private:
    std::ostringstream _out;
};

/// Each test begins from a fresh process with its own active scene.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::ResetProcessState();
        _scene = std::make_unique<engine::Scene>();
        _scene->MakeActive();
    }
    void TearDown() override {
        _scene.reset();
        engine::ResetProcessState();
    }

    engine::Scene& GetScene() { return *_scene; }
    void Step(int frames = 1, float seconds = kFrame) {
        for (int i = 0; i < frames; ++i) _scene->Step(seconds);
    }
    /// Drops the scene early (its objects' OnDestroy run now).
    void DropScene() { _scene.reset(); }

    Journal journal;
    TraceCapture trace;  // declared before the scene goes, closed by the reset in TearDown

private:
    std::unique_ptr<engine::Scene> _scene;
};

}  // namespace enginetest
