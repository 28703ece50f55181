// The three ways of manipulating a selected element in the editor.
#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace kestrin {

enum class SelectionManipMode {
    move,
    resize,
    rotate,
};

// "Move", "Resize" or "Rotate".
std::string_view rawValue(SelectionManipMode mode);

// Every mode, in the order the editor offers them.
std::span<const SelectionManipMode> allSelectionManipModes();
// The mode whose raw value equals `raw` exactly (case-sensitive), or absent.
std::optional<SelectionManipMode> selectionManipModeFromRawValue(std::string_view raw);

}  // namespace kestrin
