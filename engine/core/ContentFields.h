#pragma once
/// The field readers every content reader goes through. Bad content is reported and survived: each
/// reader throws ContentError "FILE: ENTRY: RULE", where ENTRY is the place of the value in the file
/// ("layers[2].explosionForce"), and an object refuses every key it does not know, naming the
/// nearest known one:
///   "Arena/PlayerBase.json: layers[0].explosionFroce: unknown entry; did you mean explosionForce?"
///
/// Reading an object:
///   const ContentObject base(json, path, "", {"model", "parts", "layers", "debris"});
///   std::string model = base.Text("model");
///   for (std::size_t i = 0; i < base.List("layers").size(); ++i) {
///       const ContentObject layer = base.Item("layers", i, {"node", "explosionForce"});
///       long long force = layer.Whole("explosionForce", 0, 1000);
///   }

#include <cstddef>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// Bad content: the message names the file, the entry and the broken rule.
class ContentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    /// "file: entry: rule", remembering the file.
    ContentError(const std::string& file, const std::string& entry, const std::string& rule)
        : std::runtime_error(file + ": " + entry + ": " + rule), _file(file) {}

    /// The content file at fault, as it was named; empty when the error did not say.
    const std::string& File() const { return _file; }

private:
    std::string _file;
};

/// Throws ContentError "file: entry: rule".
[[noreturn]] void FailContent(const std::string& file, const std::string& entry, const std::string& rule);

/// The name of `known` nearest to `name` by edits (a letter added, dropped, changed, or two letters
/// swapped; letter case counts as half an edit), if it is near enough to be what was meant: at most
/// one edit for every three letters of `name` (rounded, and at least one). Empty otherwise.
std::string NearestName(std::string_view name, const std::vector<std::string>& known);

/// The rule for a key that a content object does not know: "unknown entry; did you mean NEAREST?",
/// or "unknown entry; the entries here are A, B and C" when no known name is near.
std::string UnknownEntryRule(std::string_view name, const std::vector<std::string>& known);

/// The place of a field below `entry`: "field" at the top of a file (entry empty or "file"),
/// "entry.field" below it.
std::string FieldEntry(const std::string& entry, const std::string& field);
/// The place of the `index`th item of the list at `entry`: "entry[index]".
std::string ItemEntry(const std::string& entry, std::size_t index);

/// One JSON object of a content file, read field by field. It keeps a reference to the JSON value:
/// the value must outlive it.
class ContentObject {
public:
    /// Checks that `value` is an object whose keys are all among `keys`; throws ContentError
    /// otherwise ("must be an object", or the unknown key with UnknownEntryRule). `entry` is the
    /// object's own place ("" for the whole file). A key named "notes" is always allowed: it holds
    /// the content's own comments.
    ContentObject(const nlohmann::json& value, std::string file, std::string entry,
                  std::initializer_list<std::string_view> keys);
    /// The same with the known keys as a list.
    ContentObject(const nlohmann::json& value, std::string file, std::string entry,
                  std::vector<std::string> keys);
    /// An object whose keys are names the content chooses (a map of names to values): any key is
    /// taken, and the caller checks each name it finds in Keys().
    static ContentObject AnyKeys(const nlohmann::json& value, std::string file, std::string entry);

    /// Whether the object has the field (a null value counts as absent).
    bool Has(const std::string& key) const;
    /// The field's raw value, or nullptr when absent: for fields of a shape of their own, read by
    /// the caller, who fails through Fail(key, rule).
    const nlohmann::json* Find(const std::string& key) const;

    /// A text that is not empty. Absent or of another kind: "must be a non-empty text".
    std::string Text(const std::string& key) const;
    /// The same, or `fallback` when absent.
    std::string Text(const std::string& key, const std::string& fallback) const;
    /// Any number: "must be a number".
    double Number(const std::string& key) const;
    /// A number from `min` to `max`: "must be a number from MIN to MAX".
    double Number(const std::string& key, double min, double max) const;
    /// The same, or `fallback` when absent.
    double Number(const std::string& key, double min, double max, double fallback) const;
    /// A whole number from `min` to `max`: "must be a whole number from MIN to MAX".
    long long Whole(const std::string& key, long long min, long long max) const;
    /// The same, or `fallback` when absent.
    long long Whole(const std::string& key, long long min, long long max, long long fallback) const;
    /// true or false, or `fallback` when absent: "must be true or false".
    bool Flag(const std::string& key, bool fallback) const;
    /// One of `choices`: "must be one of A, B or C".
    std::string Choice(const std::string& key, const std::vector<std::string>& choices) const;
    /// A list (required): "must be a list".
    const nlohmann::json& List(const std::string& key) const;
    /// The object at `key` (required), with its own known keys.
    ContentObject Object(const std::string& key, std::initializer_list<std::string_view> keys) const;
    /// The object that is item `index` of the list at `key`, with its own known keys.
    ContentObject Item(const std::string& key, std::size_t index,
                       std::initializer_list<std::string_view> keys) const;

    /// The object's keys in the order of their names, "notes" left out.
    std::vector<std::string> Keys() const;
    /// The place of a field of this object ("layers[2].node").
    std::string Entry(const std::string& key) const;
    /// The object's own place.
    const std::string& Entry() const { return _entry; }
    const std::string& File() const { return _file; }
    const nlohmann::json& Json() const { return *_json; }

    /// Throws ContentError for the field `key` of this object.
    [[noreturn]] void Fail(const std::string& key, const std::string& rule) const;
    /// Throws ContentError for the object itself.
    [[noreturn]] void FailHere(const std::string& rule) const;

private:
    struct AnyKey {};
    ContentObject(const nlohmann::json& value, std::string file, std::string entry, AnyKey);
    void CheckKeys() const;
    /// The field, after checking that this reader knows it (asking for an unlisted key is a
    /// programming error).
    const nlohmann::json* Known(const std::string& key) const;

    const nlohmann::json* _json;
    std::string _file;
    std::string _entry;
    std::vector<std::string> _keys;
    bool _anyKey = false;
};

}  // namespace engine
