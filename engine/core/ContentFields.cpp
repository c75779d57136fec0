/*
 * Reads JSON objects field by field and turns each broken rule into a ContentError with file,
 * place and rule. Building a ContentObject checks its keys at once, so a misspelt key is refused
 * before a field is read, with a suggestion found by weighted edit distance. The typed readers
 * then look the field up through Known, test its kind and range, and report through Fail. Object
 * and Item make nested readers that point into the same JSON tree and extend the place text, so
 * the tree must outlive them too.
 */
#include "engine/core/ContentFields.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "engine/core/Excerpt.h"
#include "engine/core/Fatal.h"

namespace engine {
namespace {

/// Edits from `a` to `b`, in halves: 2 for a letter added, dropped, changed or two neighbours
/// swapped, 1 for a change of case alone (optimal string alignment distance).
int HalfEdits(std::string_view a, std::string_view b) {
    const std::size_t n = a.size();
    const std::size_t m = b.size();
    // d[i][j] holds the cost of turning the first i letters of `a` into the first j of `b`; the
    // first row and column are pure adds or drops at 2 each.
    std::vector<std::vector<int>> d(n + 1, std::vector<int>(m + 1, 0));
    for (std::size_t i = 0; i <= n; ++i) d[i][0] = static_cast<int>(2 * i);
    for (std::size_t j = 0; j <= m; ++j) d[0][j] = static_cast<int>(2 * j);
    // The cast matters: std::tolower is undefined for a negative char other than EOF, which bytes
    // of non-ASCII text can be.
    const auto lower = [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); };
    for (std::size_t i = 1; i <= n; ++i)
        for (std::size_t j = 1; j <= m; ++j) {
            const int change = a[i - 1] == b[j - 1] ? 0 : lower(a[i - 1]) == lower(b[j - 1]) ? 1 : 2;
            d[i][j] = std::min({d[i - 1][j] + 2, d[i][j - 1] + 2, d[i - 1][j - 1] + change});
            // Two swapped neighbours cost 2 as one edit instead of 4 as two changes, so "Froce"
            // against "Force" gives 2.
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 2);
        }
    return d[n][m];
}

/// "1000", "0.5": a limit as the content would write it.
std::string Shown(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

/// "A, B or C".
std::string Listed(const std::vector<std::string>& names, const char* last) {
    std::string text;
    // `last` goes only before the final name, so one name stands alone and no names give an empty
    // text.
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0)
            text += i + 1 == names.size() ? last : ", ";
        text += names[i];
    }
    return text;
}

}  // namespace

void FailContent(const std::string& file, const std::string& entry, const std::string& rule) {
    throw ContentError(file, entry, rule);
}

// The limit is in half edits: 4 letters allow (4+1)/3 = 1 edit, so 2 halves; 5 letters allow 2
// edits, so 4 halves. `best` starts one above the limit, so a candidate exactly at it still
// counts, and the strict comparison keeps the earliest of equally near names.
std::string NearestName(std::string_view name, const std::vector<std::string>& known) {
    // One edit for every three letters, rounded up from two, and at least one; in halves.
    const int allowed = 2 * std::max(1, static_cast<int>((name.size() + 1) / 3));
    std::string nearest;
    int best = allowed + 1;
    for (const std::string& candidate : known) {
        const int edits = HalfEdits(name, candidate);
        if (edits < best) {
            best = edits;
            nearest = candidate;
        }
    }
    return nearest;
}

std::string UnknownEntryRule(std::string_view name, const std::vector<std::string>& known) {
    if (const std::string nearest = NearestName(name, known); !nearest.empty())
        return "unknown entry; did you mean " + nearest + "?";
    if (known.empty())
        return "unknown entry; nothing may stand here";
    return "unknown entry; the entries here are " + Listed(known, " and ");
}

std::string FieldEntry(const std::string& entry, const std::string& field) {
    // "file" is treated like an empty place because FailHere reports the top of a file under that
    // word.
    return entry.empty() || entry == "file" ? field : entry + "." + field;
}

std::string ItemEntry(const std::string& entry, std::size_t index) {
    // Appended piece by piece, not `"[" + ...`: GCC 12 warns falsely on that at -O3.
    std::string item = entry;
    item += '[';
    item += std::to_string(index);
    item += ']';
    return item;
}

ContentObject::ContentObject(const nlohmann::json& value, std::string file, std::string entry,
                             std::initializer_list<std::string_view> keys)
    : _json(&value), _file(std::move(file)), _entry(std::move(entry)) {
    for (const std::string_view key : keys) _keys.emplace_back(key);
    // Must come after the keys are copied in, since the check reads `_keys`.
    CheckKeys();
}

ContentObject::ContentObject(const nlohmann::json& value, std::string file, std::string entry,
                             std::vector<std::string> keys)
    : _json(&value), _file(std::move(file)), _entry(std::move(entry)), _keys(std::move(keys)) {
    CheckKeys();
}

ContentObject::ContentObject(const nlohmann::json& value, std::string file, std::string entry, AnyKey)
    : _json(&value), _file(std::move(file)), _entry(std::move(entry)), _anyKey(true) {
    CheckKeys();
}

ContentObject ContentObject::AnyKeys(const nlohmann::json& value, std::string file, std::string entry) {
    return ContentObject(value, std::move(file), std::move(entry), AnyKey{});
}

void ContentObject::CheckKeys() const {
    // FailHere throws, so the key loop below runs only on a real object.
    if (!_json->is_object())
        FailHere("must be an object");
    if (_anyKey)
        return;
    // The key is shown through Excerpt as it may hold anything, while the nearest name is sought
    // with the raw key. An unknown key is refused even when its value is null.
    for (const auto& [key, value] : _json->items())
        if (key != "notes" && std::find(_keys.begin(), _keys.end(), key) == _keys.end())
            FailContent(_file, Entry(Excerpt(key)), UnknownEntryRule(key, _keys));
}

const nlohmann::json* ContentObject::Known(const std::string& key) const {
    // An unlisted key here is a mistake in the calling code, not in the content, so it aborts
    // instead of throwing. Readers made by AnyKeys skip this test.
    if (!_anyKey && std::find(_keys.begin(), _keys.end(), key) == _keys.end())
        Fatal("content reader of " + _file + ": reads '" + key + "', which is not among its known keys");
    return Find(key);
}

bool ContentObject::Has(const std::string& key) const {
    return Find(key) != nullptr;
}

const nlohmann::json* ContentObject::Find(const std::string& key) const {
    const auto found = _json->find(key);
    // A null value reads as absent, so the readers with a fallback use it for `"key": null` as
    // well.
    return found == _json->end() || found->is_null() ? nullptr : &*found;
}

std::string ContentObject::Text(const std::string& key) const {
    const nlohmann::json* value = Known(key);
    // The order of the tests matters: get_ref on a value that is not a string would throw the JSON
    // library's own error instead of a ContentError.
    if (!value || !value->is_string() || value->get_ref<const std::string&>().empty())
        Fail(key, "must be a non-empty text");
    return value->get<std::string>();
}

std::string ContentObject::Text(const std::string& key, const std::string& fallback) const {
    // Only absence gives the fallback; a present value that is empty or of another kind still
    // fails.
    return Known(key) ? Text(key) : fallback;
}

double ContentObject::Number(const std::string& key) const {
    const nlohmann::json* value = Known(key);
    if (!value || !value->is_number())
        Fail(key, "must be a number" + (value ? ", not " + Excerpt(value->dump()) : std::string()));
    return value->get<double>();
}

double ContentObject::Number(const std::string& key, double min, double max) const {
    const nlohmann::json* value = Known(key);
    // Negating the whole range test also refuses NaN, for which both comparisons are false.
    if (!value || !value->is_number() || !(value->get<double>() >= min && value->get<double>() <= max))
        Fail(key, "must be a number from " + Shown(min) + " to " + Shown(max) +
                      (value ? ", not " + Excerpt(value->dump()) : std::string()));
    return value->get<double>();
}

double ContentObject::Number(const std::string& key, double min, double max, double fallback) const {
    return Known(key) ? Number(key, min, max) : fallback;
}

long long ContentObject::Whole(const std::string& key, long long min, long long max) const {
    const nlohmann::json* value = Known(key);
    // A number written as 5.0 is stored as floating point, so it is refused even though its value
    // is whole.
    bool fits = value && value->is_number_integer();
    // Unsigned values are compared with `max` before being converted: with a max of 1000,
    // 18446744073709551615 is refused here, where converting it first would give -1.
    if (fits && value->is_number_unsigned())
        fits = value->get<std::uint64_t>() <= static_cast<std::uint64_t>(max) &&
               static_cast<long long>(value->get<std::uint64_t>()) >= min;
    else if (fits)
        fits = value->get<long long>() >= min && value->get<long long>() <= max;
    if (!fits)
        Fail(key, "must be a whole number from " + std::to_string(min) + " to " + std::to_string(max) +
                      (value ? ", not " + Excerpt(value->dump()) : std::string()));
    return value->is_number_unsigned() ? static_cast<long long>(value->get<std::uint64_t>())
                                       : value->get<long long>();
}

long long ContentObject::Whole(const std::string& key, long long min, long long max,
                               long long fallback) const {
    return Known(key) ? Whole(key, min, max) : fallback;
}

bool ContentObject::Flag(const std::string& key, bool fallback) const {
    const nlohmann::json* value = Known(key);
    if (!value)
        return fallback;
    if (!value->is_boolean())
        Fail(key, "must be true or false");
    return value->get<bool>();
}

std::string ContentObject::Choice(const std::string& key, const std::vector<std::string>& choices) const {
    const nlohmann::json* value = Known(key);
    // The kind is tested before get<std::string>, which throws on other kinds.
    if (!value || !value->is_string() ||
        std::find(choices.begin(), choices.end(), value->get<std::string>()) == choices.end())
        Fail(key, "must be one of " + Listed(choices, " or ") +
                      (value ? ", not " + Excerpt(value->dump()) : std::string()));
    return value->get<std::string>();
}

const nlohmann::json& ContentObject::List(const std::string& key) const {
    const nlohmann::json* value = Known(key);
    if (!value || !value->is_array())
        Fail(key, "must be a list");
    return *value;
}

ContentObject ContentObject::Object(const std::string& key,
                                    std::initializer_list<std::string_view> keys) const {
    const nlohmann::json* value = Known(key);
    if (!value)
        Fail(key, "is missing: it must be an object");
    // The child gets the extended place, so its errors name the full path from the top of the
    // file.
    return ContentObject(*value, _file, Entry(key), keys);
}

ContentObject ContentObject::Item(const std::string& key, std::size_t index,
                                  std::initializer_list<std::string_view> keys) const {
    const nlohmann::json& list = List(key);
    // Callers are expected to bound the index by List(key).size(), so running past the end is a
    // programming error and not bad content.
    if (index >= list.size())
        Fatal("content reader of " + _file + ": reads item " + std::to_string(index) + " of '" + key +
              "', past its end");
    return ContentObject(list[index], _file, ItemEntry(Entry(key), index), keys);
}

std::vector<std::string> ContentObject::Keys() const {
    std::vector<std::string> keys;
    for (const auto& [key, value] : _json->items())
        if (key != "notes")
            keys.push_back(key);
    return keys;
}

std::string ContentObject::Entry(const std::string& key) const {
    return FieldEntry(_entry, key);
}

void ContentObject::Fail(const std::string& key, const std::string& rule) const {
    FailContent(_file, Entry(key), rule);
}

void ContentObject::FailHere(const std::string& rule) const {
    FailContent(_file, _entry.empty() ? "file" : _entry, rule);
}

}  // namespace engine
