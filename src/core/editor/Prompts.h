// The text prompt (add a label where the text tool was tapped, or edit a long-pressed one) and
// the scale prompt (the real length of the calibration ruler just drawn). Every button also
// closes its prompt.
#pragma once

#include <string>
#include <string_view>

#include "editor/EditorHost.h"
#include "editor/EditorState.h"

namespace kestrin::editor {

// "Add/Save (With Border)" and "Add/Save (No Border)".
void commitTextPrompt(EditorState& state, EditorHost& host, bool withBorder);
void cancelTextPrompt(EditorState& state);

// What the scale prompt says to an input that is not a length (not a number, 0 or less).
inline constexpr std::string_view kScaleLengthRefused = "Enter a length greater than 0 metres";
// What a calibration ruler shorter than kMinCalibrationLength (a click, a slip) is told.
inline constexpr std::string_view kCalibrationLineTooShort =
    "The calibration line is too short: drag it along a distance you know.";
// The shortest calibration ruler, in page units: shorter ones give no usable scale.
inline constexpr double kMinCalibrationLength = 2;

// "Set Scale": by editor/ScaleSetting (applyPromptScale). With a known length the input, with
// "," read as ".", is the ruler's length in the drawing's units; an input that is not a
// number greater than 0 keeps the prompt open with kScaleLengthRefused (in metres), and the
// scale as it was.
void setScaleFromPrompt(EditorState& state, EditorHost& host);
// The input as typed; any refusal shown for the previous input goes.
void typeScaleInput(EditorState& state, std::string input);
void cancelScalePrompt(EditorState& state);

// Enters calibration: the next ruler drawn measures the scale instead of being added.
void beginScaleCalibration(EditorState& state);
// A calibration ruler of `length` page units was drawn: the scale prompt asks for its real
// length, or, when it is shorter than kMinCalibrationLength, the engineer is told and
// calibration goes on.
void calibrationRulerDrawn(EditorState& state, EditorHost& host, double length);

}  // namespace kestrin::editor
