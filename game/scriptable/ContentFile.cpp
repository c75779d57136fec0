#include "game/scriptable/ContentFile.h"

#include <fstream>

namespace tarvel::Scriptable {

void FailContent(const std::string& file, const std::string& entry, const std::string& rule) {
    throw ContentError(file + ": " + entry + ": " + rule);
}

nlohmann::json ReadContentJson(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file)
        FailContent(path, "file", "cannot be opened");
    nlohmann::json json = nlohmann::json::parse(file, nullptr, false);
    if (json.is_discarded())
        FailContent(path, "file", "is not valid JSON");
    return json;
}

}  // namespace tarvel::Scriptable
