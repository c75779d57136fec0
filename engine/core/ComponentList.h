#pragma once
/// The scene's lists of the components that have one per-frame hook to run (a Start still due, an
/// Update, a FixedUpdate), in creation order. The frame loop walks only these, so a frame costs what
/// its components do, not what the scene holds. A list may change while it is being walked: a
/// component put in ahead of the walk is visited in the same walk, one taken out is not.

#include <cstdint>
#include <vector>

namespace engine {

class Component;

class ComponentList {
public:
    /// Puts the component in at its place in creation order. It must not be in the list yet.
    void Insert(Component& component);
    /// Takes the component out; its place stays empty until `Compact`.
    void Remove(Component& component);

    /// Calls `visit(component)` for every component in the list that was made before `madeBefore`
    /// (a creation index), in creation order.
    template <class Visit>
    void Walk(std::uint64_t madeBefore, Visit&& visit) {
        _walking = true;
        for (_cursor = 0; _cursor < _entries.size(); ++_cursor) {
            const Entry entry = _entries[_cursor];
            if (entry.sequence >= madeBefore)
                break;  // made during this frame, and so is the rest
            if (entry.component)
                visit(*entry.component);
        }
        _walking = false;
    }

    /// Closes the places left empty by `Remove`; not during a walk. Free when nothing was removed.
    void Compact();

private:
    struct Entry {
        std::uint64_t sequence;
        Component* component;  ///< nullptr: taken out
    };

    std::vector<Entry> _entries;  ///< by creation index
    std::size_t _empty = 0;       ///< entries taken out
    std::size_t _cursor = 0;      ///< the entry being visited, during a walk
    bool _walking = false;
};

}  // namespace engine
