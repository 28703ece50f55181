// The text prompt (add a label where the text tool was tapped, or edit a long-pressed one) and
// the scale prompt (the real length of the calibration ruler just drawn). Every button also
// closes its prompt.
#pragma once

#include "editor/EditorHost.h"
#include "editor/EditorState.h"

namespace kestrin::editor {

// "Add/Save (With Border)" and "Add/Save (No Border)".
void commitTextPrompt(EditorState& state, EditorHost& host, bool withBorder);
void cancelTextPrompt(EditorState& state);

// "Set Scale": the input, with "," read as ".", is the ruler's length in metres.
void setScaleFromPrompt(EditorState& state, EditorHost& host);
void cancelScalePrompt(EditorState& state);

// Enters calibration: the next ruler drawn measures the scale instead of being added.
void beginScaleCalibration(EditorState& state);

// "Scale calibrated: %.1f px/m", the same in every locale.
std::string scaleCalibratedMessage(double ratio);

}  // namespace kestrin::editor
