// The element a list index names, or nullptr: every reader of a selection checks its index
// against the list again, since an undo, a page change or a deletion may have moved it.
#pragma once

#include <cstdint>
#include <vector>

namespace kestrin::editor {

template <typename Element>
Element* elementAt(std::vector<Element>& list, std::int64_t index) {
    if (index < 0 || static_cast<std::size_t>(index) >= list.size()) return nullptr;
    return &list[static_cast<std::size_t>(index)];
}

template <typename Element>
const Element* elementAt(const std::vector<Element>& list, std::int64_t index) {
    if (index < 0 || static_cast<std::size_t>(index) >= list.size()) return nullptr;
    return &list[static_cast<std::size_t>(index)];
}

}  // namespace kestrin::editor
