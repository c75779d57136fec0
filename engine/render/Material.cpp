/*
 * Keeps named float properties in a list searched linearly by exact name. SetFloat overwrites a
 * match or appends, so names stay unique and GetFloat's first match is the sole one.
 */
#include "engine/render/Material.h"

#include <algorithm>

namespace engine::render {

void Material::SetFloat(std::string_view property, float value) {
    for (auto& [key, stored] : _floats)
        if (key == property) {
            stored = value;
            return;
        }
    _floats.emplace_back(std::string(property), value);
}

float Material::GetFloat(std::string_view property) const {
    for (const auto& [key, value] : _floats)
        if (key == property)
            return value;
    return 0.0f;
}

bool Material::HasFloat(std::string_view property) const {
    return std::any_of(_floats.begin(), _floats.end(),
                       [&](const auto& entry) { return entry.first == property; });
}

// Clamped on reading, so GetFloat still returns the raw stored value.
float Material::DissolveAmount() const {
    return std::clamp(GetFloat(DISSOLVE_AMOUNT), 0.0f, 1.0f);
}

}  // namespace engine::render
