#pragma once
/// Interned names: a text turned into a small number once, so that names met every frame (animator
/// triggers and states) compare as numbers. The same text gives the same id for the whole process;
/// ids are never forgotten, not even at the process reset.

#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

class NameId {
public:
    /// The empty name.
    NameId() = default;
    /// Interns `text` (a hash look-up; keep the id where the same name is met again and again).
    explicit NameId(std::string_view text);

    /// The interned text; lives for the whole process.
    const std::string& Text() const;
    bool Empty() const { return _id == 0; }
    bool operator==(const NameId& other) const = default;

private:
    std::uint32_t _id = 0;  ///< 0: the empty name
};

}  // namespace engine
