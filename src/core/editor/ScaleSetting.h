// The scale prompt's rules beyond the known length: the scale as the sheet states it, where
// the scale goes (this page, every page, a region), the drawing's units, and what one page
// unit then measures. The prompt opens after a calibration ruler (known length), from the
// "Scale from sheet" button (sheet scale) or after the region tool's rectangle (a region).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/EditorHost.h"
#include "editor/EditorState.h"

namespace kestrin::editor {

// What the prompt says to a sheet scale it cannot read.
inline constexpr std::string_view kSheetScaleRefused =
    "Enter a scale such as 1:50 or 1/8\" = 1'-0\"";

// The units the drawing's measures read in: the current page's, metres when it has none.
MeasureUnits drawingUnits(const EditorState& state);
// Page units per PDF point of the open blueprint (measuring::pageUnitsPerPoint).
double blueprintUnitsPerPoint(const EditorState& state);

// Opens the prompt for a scale as the sheet states it, for the current page.
void openSheetScalePrompt(EditorState& state);
// The region tool drew `rect` (its corners): the prompt asks for the region's name and scale.
void scaleRegionDrawn(EditorState& state, ScaleRegion rect);
// The prompt's setup for a calibration ruler of known length (its length is already in
// pendingScalePxDist).
void prepareKnownLengthPrompt(EditorState& state);

void chooseScaleMethod(EditorState& state, ScaleMethod method);
void chooseScaleScope(EditorState& state, ScaleScope scope);
void chooseMeasureUnits(EditorState& state, MeasureUnits units);
void typeSheetScale(EditorState& state, std::string text);
void typeRegionName(EditorState& state, std::string text);

// The methods the prompt offers now: the known length only with a calibration ruler.
std::vector<ScaleMethod> scaleMethodChoices(const EditorState& state);
// The scopes it offers: a region's own when the region tool drew one, else this page, and
// every page when the drawing has several.
std::vector<ScaleScope> scaleScopeChoices(const EditorState& state);
std::string_view scaleMethodLabel(ScaleMethod method);  // "Known length", "Sheet scale"
std::string_view scaleScopeLabel(ScaleScope scope);     // "This page", "Every page", "This region"

// "Calibrate Blueprint Scale", or "Scale Region" for the region tool's rectangle.
std::string_view scalePromptTitle(const EditorState& state);
// What the prompt's one field asks for now: the known length in the drawing's units, or the
// sheet's scale.
std::string scaleFieldPlaceholder(const EditorState& state);
// The unit shown beside the field: "metres", "mm", or nothing (feet and inches carry their
// marks, a sheet scale its own notation).
std::string_view scaleFieldUnit(const EditorState& state);

// The scale the prompt's input gives, page units per metre, or the refusal in words.
struct PromptScale {
    std::optional<double> unitsPerMetre;
    std::string refusal;
    std::string scaleText;  // how the engineer gave it ("1:20", "2.5 m")
};
PromptScale promptScale(const EditorState& state);
// "1 page unit = 17.64 mm" for the input as typed; empty while it gives no scale.
std::string scalePromptReadout(const EditorState& state);

// "Set Scale": the input's scale goes where the scope says, with an undo snapshot of the
// page, and the units go to every page of the drawing; a refused input keeps the prompt
// open with its refusal. The status line names the scale set.
void applyPromptScale(EditorState& state, EditorHost& host);

// What the status line says once the scale is set: "Scale set for page 2: 1 page unit =
// 17.64 mm", "Scale set for every page: …", "Scale set: …" on a drawing of one page, "Scale
// region “Detail A” set: 1:20". (The page unit says more than the old "56.6 px/m".)
std::string scaleSetMessage(const EditorState& state, double unitsPerMetre,
                            const std::string& scaleText);

}  // namespace kestrin::editor
