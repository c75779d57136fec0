/*
 * Keeps components sorted by creation sequence while letting the list change in the middle of a
 * walk. Removal only blanks an entry, and a component that returns before compaction takes its old
 * place again. Compact closes the gaps once no walk is running.
 */
#include "engine/core/ComponentList.h"

#include <algorithm>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Fatal.h"

namespace engine {

void ComponentList::Insert(Component& component) {
    const std::uint64_t sequence = component._sequence;
    if (_entries.empty() || _entries.back().sequence < sequence) {
        _entries.push_back({sequence, &component});  // the usual case: the newest component
        return;
    }
    const auto at = std::lower_bound(_entries.begin(), _entries.end(), sequence,
                                     [](const Entry& entry, std::uint64_t s) { return entry.sequence < s; });
    // The search cannot end past the last entry, whose sequence is at least this one.
    if (at->sequence == sequence) {  // its old place, still empty
        at->component = &component;
        --_empty;
        return;
    }
    const auto index = static_cast<std::size_t>(at - _entries.begin());
    _entries.insert(at, {sequence, &component});
    // With the cursor at 3, an insert at 1 moves the visited entry to 4; without this step the
    // walk would visit it twice.
    if (_walking && index <= _cursor)
        ++_cursor;  // the entry being visited moved one on
}

void ComponentList::Remove(Component& component) {
    const auto at = std::lower_bound(_entries.begin(), _entries.end(), component._sequence,
                                     [](const Entry& entry, std::uint64_t s) { return entry.sequence < s; });
    if (at == _entries.end() || at->component != &component)
        Fatal("component list: '" + component.Owner().Name() + "' is not in the list it leaves");
    at->component = nullptr;
    ++_empty;
}

void ComponentList::Compact() {
    if (_empty == 0)
        return;
    if (_walking)
        Fatal("component list: compacted while being walked");
    std::erase_if(_entries, [](const Entry& entry) { return entry.component == nullptr; });
    _empty = 0;
}

}  // namespace engine
