/*
 * Turns the player record into ordered JSON and JSON text back into a record. Writing copies the
 * stored fields straight into a JSON object. Reading first parses the text, then checks it field
 * by field while filling a new record. A helper that meets a bad value throws a `Fault`, which
 * `FromJson` catches and hands back as the error, so a half-filled record never leaves this code.
 * "exp" has to be read before "level", because the level is only compared with the one the record
 * derives.
 */
#include "game/managers/PlayerSaveJson.h"

#include <limits>
#include <unordered_set>

#include "engine/platform/Text.h"

namespace tarvel::Managers {
namespace {

// Ordered, so that the unlock marks keep the order they are written in.
using Json = nlohmann::ordered_json;

// Not derived from `std::exception`: only a handler for `Fault` itself catches it, as the one in
// `FromJson` does.
struct Fault {
    std::string message;
};

[[noreturn]] void Fail(const std::string& field, const std::string& message) {
    throw Fault{field + ": " + message};
}

// No text becomes JSON null and an empty text becomes "", so the two stay distinct when the record
// is read back.
Json Text(const std::optional<std::u16string>& text) {
    if (!text)
        return nullptr;
    return engine::text::ToUtf8(*text);
}

std::u16string ToText(const std::string& utf8, const std::string& field) {
    std::optional<std::u16string> text = engine::text::ToUtf16Strict(utf8);
    if (!text)
        Fail(field, "is not valid UTF-8");
    return std::move(*text);
}

std::u16string ToText(const Json& value, const std::string& field) {
    if (!value.is_string())
        Fail(field, "expected a text");
    return ToText(value.get_ref<const std::string&>(), field);
}

std::optional<std::u16string> ToOptionalText(const Json& value, const std::string& field) {
    if (value.is_null())
        return std::nullopt;
    if (!value.is_string())
        Fail(field, "expected a text or null");
    return ToText(value, field);
}

// The parser keeps whole numbers from 0 up as unsigned and negative ones as signed, hence the two
// branches. 2147483648 fails the first test, skips the second branch as it is unsigned, and ends
// in `Fail`. 5.0 is a floating-point value to the parser and is refused too.
int ToInt32(const Json& value, const std::string& field) {
    const bool whole = value.is_number_integer();
    if (whole && value.is_number_unsigned() && value.get<std::uint64_t>() <= std::numeric_limits<int>::max())
        return static_cast<int>(value.get<std::uint64_t>());
    if (whole && !value.is_number_unsigned()) {
        const auto number = value.get<std::int64_t>();
        if (number >= std::numeric_limits<int>::min() && number <= std::numeric_limits<int>::max())
            return static_cast<int>(number);
    }
    Fail(field, "expected a whole number from -2147483648 to 2147483647");
}

PlayerSave Parse(const Json& json) {
    if (!json.is_object())
        Fail("record", "expected a JSON object");
    static const std::unordered_set<std::string> KEYS = {"exp",   "level",    "name",
                                                         "words", "selected", "unlockShown"};
    // A misspelt key would otherwise go unnoticed and leave its field at the default.
    for (const auto& [key, value] : json.items())
        if (!KEYS.count(key))
            Fail(key,
                 "is not a field of the record (fields: exp, level, name, words, selected, unlockShown)");

    PlayerSave save;
    if (json.contains("exp"))
        save.SetPlayerExp(ToInt32(json.at("exp"), "exp"));
    // The level is checked but not stored. Without "exp" it is compared with the level of a new
    // record.
    if (json.contains("level")) {
        const int level = ToInt32(json.at("level"), "level");
        if (level != save.PlayerLevel())
            Fail("level", std::to_string(level) + " does not match exp " +
                              std::to_string(save.GetPlayerExp()) + " (level " +
                              std::to_string(save.PlayerLevel()) + ")");
    }
    if (json.contains("name"))
        save.SetPlayerName(ToOptionalText(json.at("name"), "name"));
    if (json.contains("words")) {
        const Json& words = json.at("words");
        if (!words.is_array())
            Fail("words", "expected an array of texts");
        // A null word still takes a place in `CompletedWords`, as an empty text, and its index is
        // noted here. ["a",null,"b"] gives the words "a", "", "b" and the indices {1}, so `ToJson`
        // can tell it from a word that is really empty.
        std::vector<std::size_t> nulls;
        for (std::size_t i = 0; i < words.size(); ++i) {
            if (words[i].is_null())
                nulls.push_back(i);
            save.CompletedWords.push_back(
                words[i].is_null() ? std::u16string() : ToText(words[i], "words[" + std::to_string(i) + "]"));
        }
        save.StoreNullWords(std::move(nulls));
    }
    if (json.contains("selected"))
        save.StoreCharacterSelected(ToOptionalText(json.at("selected"), "selected"));
    if (json.contains("unlockShown")) {
        const Json& marks = json.at("unlockShown");
        if (!marks.is_object())
            Fail("unlockShown", "expected an object of character names to true or false");
        // Kept as a list in the order of the JSON object, so the marks are stored in the order
        // they were written.
        PlayerSave::UnlockShownEntries entries;
        for (const auto& [name, shown] : marks.items()) {
            if (!shown.is_boolean())
                Fail("unlockShown." + name, "expected true or false");
            entries.emplace_back(ToText(name, "unlockShown." + name), shown.get<bool>());
        }
        save.StoreUnlockShown(std::move(entries));
    }
    return save;
}

}  // namespace

nlohmann::ordered_json PlayerSaveJson::ToJson(const PlayerSave& save) {
    nlohmann::ordered_json json;
    json["exp"] = save.GetPlayerExp();
    json["level"] = save.PlayerLevel();
    json["name"] = Text(save.StoredPlayerName());
    // Set before the loop, so that a record without words gives [] and not null, which `Parse`
    // would refuse. "unlockShown" starts as an empty object for the same reason.
    json["words"] = nlohmann::ordered_json::array();
    for (std::size_t i = 0; i < save.CompletedWords.size(); ++i)
        json["words"].push_back(save.IsNullWord(i)
                                    ? nlohmann::ordered_json()
                                    : nlohmann::ordered_json(engine::text::ToUtf8(save.CompletedWords[i])));
    json["selected"] = Text(save.StoredCharacterSelected());
    json["unlockShown"] = nlohmann::ordered_json::object();
    for (const auto& [name, shown] : save.StoredUnlockShown())
        json["unlockShown"][engine::text::ToUtf8(name)] = shown;
    return json;
}

PlayerSaveJson::Parsed PlayerSaveJson::FromJson(std::string_view text) {
    Json json;
    try {
        json = Json::parse(text);
    } catch (const Json::parse_error& error) {
        // "[json.exception.parse_error.101] parse error at line 1, column 2: ..." without the tag,
        // and without the input the parser last read, which may be long and not printable.
        std::string message = error.what();
        if (const std::size_t quoted = message.find("; last read: "); quoted != std::string::npos)
            message.erase(quoted);
        const std::size_t tag = message.find("] ");
        return {std::nullopt,
                "not valid JSON: " + (tag == std::string::npos ? message : message.substr(tag + 2))};
    }
    // The syntax is sound by now; what can still fail here is a field's type or value.
    try {
        return {Parse(json), {}};
    } catch (const Fault& fault) {
        return {std::nullopt, fault.message};
    }
}

}  // namespace tarvel::Managers
