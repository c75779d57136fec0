#include "engine/core/Weak.h"

#include <cxxabi.h>

#include <cstdlib>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Fatal.h"

namespace engine {
namespace {

/// Slot 0 is taken from the start: empty handles point at it and never match.
const std::uint32_t kFirstTable[1] = {1};

struct SlotTable {
    std::vector<std::uint32_t> generations{1};
    std::vector<std::uint32_t> free;
};

/// Made on first use and never destroyed: tracked things held by other statics may go at exit, after
/// any table with a destructor would already be gone.
SlotTable& Table() {
    static SlotTable* table = new SlotTable;
    return *table;
}

}  // namespace

const std::uint32_t* Tracked::_generations = kFirstTable;
std::uint32_t Tracked::_slotCount = 1;

Tracked::Tracked() {
    SlotTable& table = Table();
    if (!table.free.empty()) {
        _slot = table.free.back();
        table.free.pop_back();
    } else {
        _slot = static_cast<std::uint32_t>(table.generations.size());
        table.generations.push_back(0);
        _generations = table.generations.data();
        _slotCount = static_cast<std::uint32_t>(table.generations.size());
    }
    _generation = table.generations[_slot];
}

Tracked::~Tracked() {
    SlotTable& table = Table();
    // A slot whose generation would wrap around is retired rather than reused: an old handle to it
    // must never match again.
    if (++table.generations[_slot] != std::numeric_limits<std::uint32_t>::max())
        table.free.push_back(_slot);
}

namespace detail {

void MissingReference(const std::type_info& type, bool everSet) {
    int status = 0;
    const std::unique_ptr<char, void (*)(void*)> readable(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    const std::string name = status == 0 && readable ? readable.get() : type.name();
    Fatal("a required reference to " + name +
          (everSet ? " was used after its target was destroyed" : " was used but never set"));
}

}  // namespace detail
}  // namespace engine
