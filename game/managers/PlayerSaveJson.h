#pragma once
/// The player record as JSON, for tools: {"exp":5,"level":1,"name":"","words":[],"selected":null,
/// "unlockShown":{}}. Null texts are null; texts are UTF-8.

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "game/managers/PlayerSave.h"

namespace tarvel::Managers {

class PlayerSaveJson {
public:
    struct [[nodiscard]] Parsed {
        std::optional<PlayerSave> save;
        std::string error;  ///< names the field at fault: "words[2]: expected a text"
    };

    /// The stored fields, without defaults or marks; "level" is derived from "exp".
    static nlohmann::ordered_json ToJson(const PlayerSave& save);

    /// A record from JSON text of the `ToJson` shape. Every key is optional (missing ones keep the
    /// values of a new record) but no other key is allowed, each has its type, and "level", if
    /// given, must be the one "exp" gives.
    static Parsed FromJson(std::string_view text);
};

}  // namespace tarvel::Managers
