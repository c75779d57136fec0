#include "game/scriptable/LanguagePack.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "engine/platform/Text.h"

namespace tarvel::Scriptable {
namespace {

std::vector<std::u16string> ReadTexts(const nlohmann::json& json, const char* key, const std::string& path) {
    if (!json.contains(key) || !json[key].is_array())
        FailContent(path, key, "must be a list of texts");
    std::vector<std::u16string> texts;
    for (std::size_t i = 0; i < json[key].size(); ++i) {
        const auto& item = json[key][i];
        if (!item.is_string())
            FailContent(path, std::string(key) + "[" + std::to_string(i) + "]", "must be a text");
        texts.push_back(engine::text::ToUtf16(item.get<std::string>()));
    }
    return texts;
}

}  // namespace

LanguagePack LoadLanguagePack(const std::string& path, PackRules rules) {
    std::ifstream file(path, std::ios::binary);
    if (!file)
        FailContent(path, "file", "cannot be opened");
    std::stringstream bytes;
    bytes << file.rdbuf();
    if (!engine::text::ToUtf16Strict(bytes.str()))
        FailContent(path, "file", "must be UTF-8 text");
    nlohmann::json json = nlohmann::json::parse(bytes.str(), nullptr, false);
    if (json.is_discarded() || !json.is_object())
        FailContent(path, "file", "must be a JSON object");

    LanguagePack pack;
    const std::string language =
        json.contains("Language") && json["Language"].is_string() ? json["Language"].get<std::string>() : "";
    if (language == "English") {
        pack.Language = LanguagePack::Languages::English;
    } else if (language == "Russian") {
        pack.Language = LanguagePack::Languages::Russian;
    } else {
        FailContent(path, "Language", "must be \"English\" or \"Russian\"");
    }
    pack.Words = ReadTexts(json, "Words", path);
    pack.Hints = json.contains("Hints") || rules == PackRules::Words ? ReadTexts(json, "Hints", path)
                                                                     : std::vector<std::u16string>{};

    if (pack.Words.empty())
        FailContent(path, "Words", "the pack holds no words");
    const std::u16string_view alphabet = LanguagePack::AlphabetOf(pack.Language);
    std::set<std::u16string> seen;
    for (std::size_t i = 0; i < pack.Words.size(); ++i) {
        const std::u16string& word = pack.Words[i];
        const std::string entry = "Words[" + std::to_string(i) + "] \"" + engine::text::ToUtf8(word) + "\"";
        if (word.empty())
            FailContent(path, entry, "a word cannot be empty");
        if (rules == PackRules::Words && engine::text::ToLower(word) != word)
            FailContent(path, entry, "must be in lower case");
        for (char16_t c : engine::text::ToLower(word))
            if (alphabet.find(c) == std::u16string::npos)
                FailContent(path, entry,
                            "the letter '" + engine::text::ToUtf8(std::u16string(1, c)) + "' is not in the " +
                                language + " alphabet");
        if (!seen.insert(word).second)
            FailContent(path, entry, "the word is already in the pack");
        if (rules == PackRules::Words && (i >= pack.Hints.size() || pack.Hints[i].empty()))
            FailContent(path, entry, "has no hint");
    }
    return pack;
}

}  // namespace tarvel::Scriptable
