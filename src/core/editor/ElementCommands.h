// The floating toolbar's commands: colour, fill, text border, line width, clone and delete.
// Each sets the default new elements take and, with an element selected, applies the same
// change to it after one undo snapshot.
#pragma once

#include <string>

#include "editor/EditorHost.h"
#include "editor/EditorState.h"

namespace kestrin::editor {

// Text backgrounds the fill command switches between.
inline constexpr const char* kFilledTextBackground = "#ffffff";
inline constexpr const char* kClearTextBackground = "transparent";
// Clone steps, in page units.
inline constexpr double kCloneMinimumShapeStep = 44;
inline constexpr double kCloneShapeGap = 24;
inline constexpr double kClonePreviousCopyReach = 8;
inline constexpr double kCloneStepSnap = 18;
inline constexpr double kClonePinStep = 48;
inline constexpr double kCloneTextStep = 60;

void applyColorSelection(EditorState& state, const std::string& color);
void applyFillToggle(EditorState& state, EditorHost& host, bool on);
void applyTextBorderToggle(EditorState& state, bool on);
void applyLineWidth(EditorState& state, double width);
void cloneSelectedElement(EditorState& state);
void deleteSelectedElement(EditorState& state);

}  // namespace kestrin::editor
