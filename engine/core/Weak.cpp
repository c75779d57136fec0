#include "engine/core/Weak.h"

#include <unordered_set>

namespace engine {
namespace {

std::unordered_set<std::uint64_t>& Alive() {
    static std::unordered_set<std::uint64_t> alive;
    return alive;
}

std::uint64_t NextId() {
    static std::uint64_t next = 0;
    return ++next;
}

}  // namespace

Tracked::Tracked() : _id(NextId()) {
    Alive().insert(_id);
}
Tracked::~Tracked() {
    Alive().erase(_id);
}
bool Tracked::IsAlive(std::uint64_t id) {
    return Alive().count(id) != 0;
}

}  // namespace engine
