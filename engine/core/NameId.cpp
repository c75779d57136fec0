#include "engine/core/NameId.h"

#include <deque>
#include <unordered_map>

namespace engine {
namespace {

struct Names {
    std::deque<std::string> texts{std::string()};  ///< by id; a deque keeps them in place
    std::unordered_map<std::string_view, std::uint32_t> ids{{std::string_view(), 0}};
};

/// Never destroyed: names held by other statics may be read at exit.
Names& Table() {
    static Names* names = new Names;
    return *names;
}

}  // namespace

NameId::NameId(std::string_view text) {
    Names& names = Table();
    if (const auto found = names.ids.find(text); found != names.ids.end()) {
        _id = found->second;
        return;
    }
    _id = static_cast<std::uint32_t>(names.texts.size());
    const std::string& kept = names.texts.emplace_back(text);
    names.ids.emplace(kept, _id);
}

const std::string& NameId::Text() const {
    return Table().texts[_id];
}

}  // namespace engine
