#pragma once
/// The word-pack loader's fuzz entry, shared by the libFuzzer target and the test that replays the
/// corpus: any bytes must end in a pack that keeps the rules, or in a refusal that is one short,
/// printable line naming the file.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/platform/Text.h"
#include "game/scriptable/LanguagePack.h"

namespace fuzz {

/// The longest refusal a pack gets: the file, an entry with its short excerpt, the rule.
inline constexpr std::size_t MAX_PACK_MESSAGE_BYTES = 512;

/// Aborts, which the fuzzer reports as a finding.
[[noreturn]] inline void PackFinding(const char* what, const std::string& detail) {
    std::fprintf(stderr, "%s: %s\n", what, detail.substr(0, 300).c_str());
    std::abort();
}

/// Returns true if the bytes held a good pack of battle words.
inline bool FuzzPackLoader(const std::uint8_t* data, std::size_t size) {
    using tarvel::Scriptable::LanguagePack;
    using tarvel::Scriptable::PackRules;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    bool words = false;
    for (const PackRules rules : {PackRules::Words, PackRules::Names}) {
        try {
            const LanguagePack pack = tarvel::Scriptable::ParseLanguagePack(bytes, "fuzz.json", rules);
            if (pack.Words.empty())
                PackFinding("a pack without words loaded", std::string(bytes));
            for (std::size_t i = 0; i < pack.Words.size(); ++i) {
                if (pack.Words[i].empty() || pack.Words[i].size() > LanguagePack::MAX_WORD_LETTERS)
                    PackFinding("a word breaks the length rule", engine::text::ToUtf8(pack.Words[i]));
                if (rules == PackRules::Words &&
                    (i >= pack.Hints.size() || pack.Hints[i].size() > 2 * LanguagePack::MAX_HINT_CHARACTERS))
                    PackFinding("a word has no hint, or one too long", engine::text::ToUtf8(pack.Words[i]));
            }
            words = words || rules == PackRules::Words;
        } catch (const tarvel::Scriptable::ContentError& error) {
            const std::string message = error.what();
            if (message.rfind("fuzz.json: ", 0) != 0 || message.size() > MAX_PACK_MESSAGE_BYTES)
                PackFinding("a refusal does not name the file in a short line", message);
            if (!engine::text::ToUtf16Strict(message))
                PackFinding("a refusal is not UTF-8", message);
            for (const char c : message)
                if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
                    PackFinding("a refusal holds a control character", message);
        }
    }
    return words;
}

}  // namespace fuzz
