/*
 * Reads the JSON files that describe layout and design, and turns them into checked placements,
 * grids, sizes, colours and picture paths. Each getter goes through Field and Entry, which find
 * the value and note in `_read` that it was asked for. A bad value ends in Fail, which names the
 * file, the entry and the broken rule. When everything has been read, CheckAllRead compares the
 * file with those notes and rejects what nobody asked for, so it has to come last. LoadPalette
 * applies the same idea to colour tags, and LoadStyle joins palette and theme.
 */
#include "game/scene/LayoutFile.h"

#include "engine/core/Excerpt.h"
#include "engine/platform/Picture.h"
#include "game/scriptable/ContentFile.h"
#include "game/scriptable/CustomColor.h"

namespace tarvel::SceneSetup {
namespace {

// Both ends count as inside, so an anchor or pivot may lie exactly on an edge.
bool Between0And1(glm::vec2 value) {
    return value.x >= 0 && value.x <= 1 && value.y >= 0 && value.y <= 1;
}

/// A key of `object` that looks like a misspelling of `wanted`, or "".
std::string MisspeltAs(const nlohmann::json& object, const std::string& wanted) {
    // NearestName gets `wanted` as its only candidate, so the comparison asks whether this key is
    // close enough to it. The first such key is returned, even if others are close too.
    for (const auto& [key, value] : object.items())
        if (key != wanted && engine::NearestName(key, {wanted}) == wanted)
            return key;
    return "";
}

}  // namespace

// The type scale is what FontSize looks names up in, so a file that names its font sizes needs the
// scale handed over here.
LayoutFile::LayoutFile(std::string path, TypeScale types) : _path(std::move(path)), _types(std::move(types)) {
    _json = Scriptable::ReadContentJson(_path);
    // Entry looks names up with `contains` and `at`, which need an object at the root; an array or
    // a bare number is refused here.
    if (!_json.is_object())
        Fail("file", "must be a JSON object of named entries");
}

Placement LayoutFile::Place(const std::string& entry) {
    Placement place;
    place.anchor = Pair(entry, "anchor");
    if (!Between0And1(place.anchor))
        Fail(entry, "'anchor' must lie between 0 and 1");
    place.size = Pair(entry, "size");
    if (place.size.x <= 0 || place.size.y <= 0)
        Fail(entry, "'size' must be above 0");
    // The position is optional and stays [0, 0] when absent, but once given it must be a valid
    // pair.
    if (Field(entry, "position"))
        place.position = Pair(entry, "position");
    // Without a pivot of its own an object uses its anchor as one, which keeps it inside the
    // parent's edge: anchor [1, 0.5] gives pivot [1, 0.5], so at position [0, 0] its right edge
    // lies on the parent's right edge. This differs from a default Placement, whose pivot is the
    // centre.
    place.pivot = place.anchor;
    if (Field(entry, "pivot")) {
        place.pivot = Pair(entry, "pivot");
        if (!Between0And1(place.pivot))
            Fail(entry, "'pivot' must lie between 0 and 1");
    }
    return place;
}

TextPlacement LayoutFile::PlaceText(const std::string& entry) {
    return {Place(entry), FontSize(entry)};
}

// Takes a number or a name of the type scale: 28 gives 28, and "body" gives 32 if the scale holds
// body as 32. A missing field, zero, a negative number, another type and an unknown name all fall
// through to the one failure at the end, which lists the known names when there are any.
float LayoutFile::FontSize(const std::string& entry) {
    const nlohmann::json* value = Field(entry, "fontSize");
    if (value && value->is_string()) {
        const auto size = _types.find(value->get<std::string>());
        if (size != _types.end())
            return size->second;
    } else if (value && value->is_number() && value->get<double>() > 0) {
        return value->get<float>();
    }
    std::string names;
    for (const auto& [name, size] : _types) names += (names.empty() ? "" : ", ") + name;
    Fail(entry, "needs 'fontSize' as a number above 0" +
                    (names.empty() ? "" : " or a size of the type scale (" + names + ")"));
}

GridCells LayoutFile::Grid(const std::string& entry) {
    GridCells grid;
    grid.cellSize = Pair(entry, "cellSize");
    if (grid.cellSize.x <= 0 || grid.cellSize.y <= 0)
        Fail(entry, "'cellSize' must be above 0");
    grid.spacing = Pair(entry, "spacing");
    if (grid.spacing.x < 0 || grid.spacing.y < 0)
        Fail(entry, "'spacing' must not be below 0");
    const nlohmann::json* columns = Field(entry, "columns");
    // A number written with a fraction is refused, even 3.0, because the JSON library stores it as
    // a floating-point value.
    if (!columns || !columns->is_number_integer() || columns->get<long long>() < 1)
        Fail(entry, "needs 'columns' as a whole number above 0");
    grid.columns = columns->get<int>();
    return grid;
}

float LayoutFile::Positive(const std::string& entry, const std::string& field) {
    const nlohmann::json* value = Field(entry, field);
    // The `||` chain must keep this order: the value is looked at only once it is known to exist
    // and to be a number.
    if (!value || !value->is_number() || value->get<double>() <= 0)
        Fail(entry, "needs '" + field + "' as a number above 0");
    return value->get<float>();
}

// Only the shape is checked here, so negative parts pass, as a shadow's offset may need. Callers
// with a narrower range, such as Place and Grid, test it themselves.
glm::vec2 LayoutFile::Pair(const std::string& entry, const std::string& field) {
    const nlohmann::json* value = Field(entry, field);
    if (!value || !value->is_array() || value->size() != 2 || !(*value)[0].is_number() ||
        !(*value)[1].is_number())
        Fail(entry, "needs '" + field + "' as [x, y]");
    return {(*value)[0].get<float>(), (*value)[1].get<float>()};
}

std::string LayoutFile::Picture(const std::string& entry, const std::string& field,
                                const std::string& contentRoot) {
    const nlohmann::json* value = Field(entry, field);
    if (!value || !value->is_string() || value->get<std::string>().empty())
        Fail(entry, "needs '" + field + "' as the path of a picture below the content folder");
    std::string path = value->get<std::string>();
    // The picture is opened only to prove that it can be read, and the result is dropped. A
    // failure is reported against this entry, so that the message points at the line to correct
    // and not just at the picture.
    try {
        engine::Picture::Open(contentRoot + "/" + path);
    } catch (const engine::PictureError& error) {
        Fail(entry, "'" + field + "' names a picture that cannot be read: " + error.what());
    }
    // The path goes back without the content root, as it stands in the file.
    return path;
}

// Marks the entry as read but none of its fields; a caller has to read each field too, or
// CheckAllRead will reject it.
std::vector<std::string> LayoutFile::Fields(const std::string& entry) {
    std::vector<std::string> fields;
    for (const auto& [field, value] : Entry(entry).items()) fields.push_back(field);
    return fields;
}

// Call it after the last getter, since a field read later would still count as unknown. Optional
// fields pass because Field notes them even when they are absent.
void LayoutFile::CheckAllRead() const {
    std::vector<std::string> entries;
    for (const auto& [entry, fields] : _read) entries.push_back(entry);
    for (const auto& [entry, fields] : _json.items()) {
        const auto read = _read.find(entry);
        // Names the file made up: shown short and printable, however long or strange.
        if (read == _read.end()) {
            // A top-level entry called "notes" is the one that may stay unread, which leaves room
            // for remarks in the file.
            if (entry != "notes")
                Fail(engine::Excerpt(entry), engine::UnknownEntryRule(entry, entries));
            continue;
        }
        const std::vector<std::string> known(read->second.begin(), read->second.end());
        // Entry lets only objects into `_read`, so `fields` is an object here and its items have
        // names.
        for (const auto& [field, value] : fields.items())
            if (!read->second.count(field))
                Fail(Scriptable::FieldEntry(entry, engine::Excerpt(field)),
                     engine::UnknownEntryRule(field, known));
    }
}

const nlohmann::json& LayoutFile::Entry(const std::string& entry) {
    if (!_json.contains(entry)) {
        // A misspelt name says so, rather than that the name it meant is missing.
        if (const std::string misspelt = MisspeltAs(_json, entry); !misspelt.empty())
            Fail(engine::Excerpt(misspelt), engine::UnknownEntryRule(misspelt, {entry}));
        Fail(entry, "is missing");
    }
    const nlohmann::json& found = _json.at(entry);
    if (!found.is_object())
        Fail(entry, "must be an object of named numbers");
    // Indexing creates an empty set for an entry seen for the first time and leaves an existing
    // one alone. That is enough to count the entry as read, even if none of its fields is ever
    // asked for.
    _read[entry];
    return found;
}

const nlohmann::json* LayoutFile::Field(const std::string& entry, const std::string& field) {
    const nlohmann::json& object = Entry(entry);
    // Noted before the lookup, so that an optional field counts as known whether or not the file
    // has it.
    _read[entry].insert(field);
    if (object.contains(field))
        return &object.at(field);
    // A lookalike that was already read is a real field with a similar name, not a misspelling,
    // and is left alone. Otherwise the failure comes now, so that a misspelt optional field is not
    // silently replaced by its default.
    if (const std::string misspelt = MisspeltAs(object, field);
        !misspelt.empty() && !_read[entry].count(misspelt))
        Fail(Scriptable::FieldEntry(entry, engine::Excerpt(misspelt)),
             engine::UnknownEntryRule(misspelt, {field}));
    // Null means absent; the caller decides whether that is an error, as in Pair, or a default, as
    // in Place.
    return nullptr;
}

// Callers count on this not returning: Positive and Pair, for instance, use their pointer right
// after the check that calls it.
void LayoutFile::Fail(const std::string& entry, const std::string& rule) const {
    Scriptable::FailContent(_path, entry, rule);
}

Palette LoadPalette(const std::string& path) {
    const std::vector<Scriptable::CustomColor> colors = Scriptable::LoadColorList(path);
    std::set<std::string> used;
    const auto tagged = [&](const std::string& tag) {
        // Each tag asked for is remembered for the check at the end. Should a tag stand in the
        // list twice, the first colour is taken.
        used.insert(tag);
        for (const auto& color : colors)
            if (color.Tag == tag)
                return color.Color;
        Scriptable::FailContent(path, "colors", "needs the tag '" + tag + "'");
    };
    Palette palette;
    palette.ink = tagged("ink");
    palette.inverse = tagged("inverse");
    palette.surface = tagged("surface");
    palette.sunken = tagged("sunken");
    palette.board = tagged("board");
    palette.cellClosed = tagged("cellClosed");
    palette.cellRevealed = tagged("cellRevealed");
    palette.accent = tagged("accent");
    palette.accentDeep = tagged("accentDeep");
    palette.success = tagged("success");
    palette.danger = tagged("danger");
    palette.heart = tagged("heart");
    palette.heartEmpty = tagged("heartEmpty");
    palette.disabled = tagged("disabled");
    palette.locked = tagged("locked");
    palette.selectedTint = tagged("selectedTint");
    palette.overlay = tagged("overlay");
    palette.shade = tagged("shade");
    palette.shadow = tagged("shadow");
    // A tag nobody paints with is a colour the designer believes is on screen and is not.
    for (const auto& color : colors)
        if (!used.count(color.Tag))
            Scriptable::FailContent(
                path, "colors",
                "the tag '" + engine::Excerpt(color.Tag) + "' is not a colour of the palette");
    return palette;
}

Theme LoadTheme(const std::string& path, const std::string& contentRoot) {
    LayoutFile file(path);
    Theme theme;
    Theme::Radii& radius = theme.radius;
    radius.sheet = file.Positive("Radius", "sheet");
    radius.card = file.Positive("Radius", "card");
    radius.button = file.Positive("Radius", "button");
    radius.key = file.Positive("Radius", "key");
    radius.cell = file.Positive("Radius", "cell");
    radius.chip = file.Positive("Radius", "chip");
    radius.tile = file.Positive("Radius", "tile");
    radius.bar = file.Positive("Radius", "bar");
    theme.buttonOutline = file.Positive("Outline", "button");
    theme.selectedOutline = file.Positive("Outline", "selected");
    theme.textOutline = file.Positive("Outline", "text");
    theme.raisedShadowOffset = file.Pair("RaisedShadow", "offset");
    theme.raisedShadowBlur = file.Positive("RaisedShadow", "blur");
    theme.lowShadowOffset = file.Pair("LowShadow", "offset");
    theme.lowShadowBlur = file.Positive("LowShadow", "blur");
    theme.padding = file.Positive("Spacing", "padding");
    theme.gap = file.Positive("Spacing", "gap");
    // The names in "Type" are free: whatever the file lists becomes a size of the scale, as long
    // as it is a number above 0. Reading each one through Positive also marks it for CheckAllRead.
    for (const std::string& name : file.Fields("Type")) theme.type[name] = file.Positive("Type", name);
    Icons& icons = theme.icons;
    const auto icon = [&](const char* name) { return file.Picture("Icons", name, contentRoot); };
    icons.heart = icon("heart");
    icons.heartEmpty = icon("heartEmpty");
    icons.lock = icon("lock");
    icons.check = icon("check");
    icons.cross = icon("cross");
    icons.search = icon("search");
    icons.play = icon("play");
    icons.home = icon("home");
    icons.back = icon("back");
    icons.next = icon("next");
    icons.edit = icon("edit");
    icons.characters = icon("characters");
    icons.settings = icon("settings");
    icons.star = icon("star");
    icons.pause = icon("pause");
    icons.stats = icon("stats");
    // Stands after every read above; a new theme value must be read before this line, or its field
    // is rejected as unknown.
    file.CheckAllRead();
    return theme;
}

Style LoadStyle(const std::string& contentRoot) {
    // The palette is loaded first, as a braced list is evaluated from left to right, so its error
    // is the one reported when both files are bad.
    return {LoadPalette(contentRoot + "/Colors/Palette.json"),
            LoadTheme(contentRoot + "/Screens/Theme.json", contentRoot)};
}

}  // namespace tarvel::SceneSetup
