#pragma once
/// The script reader's fuzz entry, shared by the libFuzzer target and the test that replays the
/// corpus: any bytes must end in actions that keep the rules, or in a refusal that is one short,
/// printable line naming the script and the line.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "app/Script.h"
#include "engine/platform/Text.h"

namespace fuzz {

/// The longest refusal a script gets: the script and line, an excerpt, the rule.
inline constexpr std::size_t MAX_SCRIPT_MESSAGE_BYTES = 512;

/// Aborts, which the fuzzer reports as a finding.
[[noreturn]] inline void ScriptFinding(const char* what, const std::string& detail) {
    std::fprintf(stderr, "%s: %s\n", what, detail.substr(0, 300).c_str());
    std::abort();
}

/// Returns true if the bytes held a script that reads.
inline bool FuzzScriptReader(const std::uint8_t* data, std::size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    try {
        for (const app::ScriptAction& action : app::ParseScript(in, "fuzz.txt")) {
            if (action.kind == app::ScriptAction::Kind::Wait &&
                !(std::isfinite(action.seconds) && action.seconds >= 0 &&
                  action.seconds <= app::MAX_WAIT_SECONDS))
                ScriptFinding("a wait out of bounds was read", std::to_string(action.seconds));
            if (action.kind == app::ScriptAction::Kind::Press &&
                engine::text::ToUtf16(action.argument).size() != 1)
                ScriptFinding("a press of more than one letter was read", action.argument);
        }
        return true;
    } catch (const app::ScriptError& error) {
        const std::string message = error.what();
        if (message.rfind("fuzz.txt:", 0) != 0 || message.size() > MAX_SCRIPT_MESSAGE_BYTES)
            ScriptFinding("a refusal does not name the script in a short line", message);
        if (!engine::text::ToUtf16Strict(message))
            ScriptFinding("a refusal is not UTF-8", message);
        for (const char c : message)
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
                ScriptFinding("a refusal holds a control character", message);
        return false;
    }
}

}  // namespace fuzz
