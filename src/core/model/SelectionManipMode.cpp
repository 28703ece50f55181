/*
 * Maps the manipulation modes to their text and back, with rawValue as the single place where the
 * spelling is kept.
 */
#include "model/SelectionManipMode.h"

#include <array>

namespace kestrin {
namespace {

// Serves both as the order handed out and as the lookup list: a mode left out here could be
// written as text but not read back.
constexpr std::array<SelectionManipMode, 3> allModes{
    SelectionManipMode::move, SelectionManipMode::resize, SelectionManipMode::rotate};

}  // namespace

std::string_view rawValue(SelectionManipMode mode) {
    switch (mode) {
        case SelectionManipMode::move:
            return "Move";
        case SelectionManipMode::resize:
            return "Resize";
        case SelectionManipMode::rotate:
            return "Rotate";
    }
    return "Move";
}

std::span<const SelectionManipMode> allSelectionManipModes() {
    // The array has static storage, so the span stays valid for the whole run.
    return allModes;
}

std::optional<SelectionManipMode> selectionManipModeFromRawValue(std::string_view raw) {
    for (const auto mode : allModes) {
        if (rawValue(mode) == raw) return mode;
    }
    return std::nullopt;
}

}  // namespace kestrin
