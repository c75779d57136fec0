#include "game/scene/LayoutFile.h"

#include <fstream>

#include "game/scriptable/CustomColor.h"
#include "game/scriptable/LanguagePack.h"

namespace tarvel::SceneSetup {
namespace {

bool Between0And1(glm::vec2 value) {
    return value.x >= 0 && value.x <= 1 && value.y >= 0 && value.y <= 1;
}

}  // namespace

LayoutFile::LayoutFile(std::string path) : _path(std::move(path)) {
    std::ifstream file(_path);
    if (!file)
        Fail("file", "cannot be opened");
    _json = nlohmann::json::parse(file, nullptr, false);
    if (_json.is_discarded())
        Fail("file", "is not valid JSON");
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
    if (Field(entry, "position"))
        place.position = Pair(entry, "position");
    place.pivot = place.anchor;
    if (Field(entry, "pivot")) {
        place.pivot = Pair(entry, "pivot");
        if (!Between0And1(place.pivot))
            Fail(entry, "'pivot' must lie between 0 and 1");
    }
    return place;
}

TextPlacement LayoutFile::PlaceText(const std::string& entry) {
    return {Place(entry), Positive(entry, "fontSize")};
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
    if (!columns || !columns->is_number_integer() || columns->get<long long>() < 1)
        Fail(entry, "needs 'columns' as a whole number above 0");
    grid.columns = columns->get<int>();
    return grid;
}

float LayoutFile::Positive(const std::string& entry, const std::string& field) {
    const nlohmann::json* value = Field(entry, field);
    if (!value || !value->is_number() || value->get<double>() <= 0)
        Fail(entry, "needs '" + field + "' as a number above 0");
    return value->get<float>();
}

glm::vec2 LayoutFile::Pair(const std::string& entry, const std::string& field) {
    const nlohmann::json* value = Field(entry, field);
    if (!value || !value->is_array() || value->size() != 2 || !(*value)[0].is_number() ||
        !(*value)[1].is_number())
        Fail(entry, "needs '" + field + "' as [x, y]");
    return {(*value)[0].get<float>(), (*value)[1].get<float>()};
}

void LayoutFile::CheckAllRead() const {
    for (const auto& [entry, fields] : _json.items()) {
        const auto read = _read.find(entry);
        if (read == _read.end())
            Fail(entry, "is not an object of this screen");
        for (const auto& [field, value] : fields.items())
            if (!read->second.count(field))
                Fail(entry, "has the unknown field '" + field + "'");
    }
}

const nlohmann::json& LayoutFile::Entry(const std::string& entry) {
    if (!_json.contains(entry))
        Fail(entry, "is missing");
    const nlohmann::json& found = _json.at(entry);
    if (!found.is_object())
        Fail(entry, "must be an object of named numbers");
    _read[entry];
    return found;
}

const nlohmann::json* LayoutFile::Field(const std::string& entry, const std::string& field) {
    const nlohmann::json& object = Entry(entry);
    _read[entry].insert(field);
    return object.contains(field) ? &object.at(field) : nullptr;
}

void LayoutFile::Fail(const std::string& entry, const std::string& rule) const {
    throw Scriptable::ContentError(_path + ": " + entry + ": " + rule);
}

Palette LoadPalette(const std::string& path) {
    const std::vector<Scriptable::CustomColor> colors = Scriptable::LoadColorList(path);
    const auto tagged = [&](const std::string& tag) {
        for (const auto& color : colors)
            if (color.Tag == tag)
                return color.Color;
        throw Scriptable::ContentError(path + ": colors: needs the tag '" + tag + "'");
    };
    return {tagged("ink"),     tagged("panel"), tagged("accent"),   tagged("heart"),  tagged("heartEmpty"),
            tagged("overlay"), tagged("shade"), tagged("barTrack"), tagged("barFill")};
}

}  // namespace tarvel::SceneSetup
