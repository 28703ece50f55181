/*
 * Turns the input of the scale prompt into page units per metre and stores the result on a region,
 * a page or the whole drawing. The opening functions set method, scope and pending region in the
 * state, the choose and type functions change them, and promptScale reads them without writing
 * anything. Both the live readout and applyPromptScale go through promptScale, so the value shown
 * is the value stored. Applying works on a copy of the current page and stores that copy only when
 * it differs from the page in the state.
 */
#include "editor/ScaleSetting.h"

#include <algorithm>
#include <cmath>

#include "editor/EditorDocument.h"
#include "editor/Prompts.h"
#include "measuring/LengthInput.h"
#include "measuring/MeasureLabels.h"
#include "measuring/SheetScales.h"
#include "model/UnicodeText.h"

namespace kestrin::editor {
namespace {

// A scale the drawing can keep: a positive finite number whose page unit, in millimetres,
// is finite too.
bool positiveFinite(double value) {
    // The last test guards the reverse value: 1e-310 is positive and finite, yet 1000 / 1e-310
    // overflows to infinity. NaN fails the first test.
    return std::isfinite(value) && value > 0 && std::isfinite(1000 / value);
}

// "Detail A", "Detail B", … by the regions the page has.
std::string nextRegionName(const EditorState& state) {
    // Counts the regions already stored on the page, so a region still pending is not included. No
    // regions give "Detail A", 25 give "Detail Z", and 26 give "Detail 27", since the letters have
    // run out.
    const std::size_t count = activePageView(state).scales.regions.size();
    std::string name = "Detail ";
    if (count < 26) return name + static_cast<char>('A' + count);
    return name + std::to_string(count + 1);
}

// Takes the units from the drawing again at each opening, so units picked in an earlier prompt but
// never applied do not carry over.
void openPrompt(EditorState& state) {
    state.measure.units = drawingUnits(state);
    state.prompts.scalePromptError.clear();
    state.prompts.showScalePrompt = true;
}

// The units go to every page of the drawing; metres, the default, are written nowhere.
void storeUnits(EditorState& state, PageAnnotations& current) {
    // Works on two places: `current` is the caller's copy of the current page, which the caller
    // still has to store, while the other pages are changed directly in the document.
    const MeasureUnits units = state.measure.units;
    const auto apply = [&](PageScales& scales) {
        if (units == MeasureUnits::metres) {
            scales.units.reset();
        } else {
            scales.units = units;
        }
    };
    apply(current.scales);
    for (std::int64_t number = 1; number <= state.document.totalPages; ++number) {
        // The current page's units are already in the copy. Writing them to the stored page too
        // would hide the change from the comparison in applyPromptScale that decides on the undo
        // snapshot.
        if (number == state.document.currentPage) continue;
        const auto it = state.document.allPagesAnnotations.find(number);
        if (it == state.document.allPagesAnnotations.end()) {
            // A page without an entry already reads as metres, so none is created for it. Other
            // units do need an entry, which the indexing below adds.
            if (units == MeasureUnits::metres) continue;
            apply(state.document.allPagesAnnotations[number].scales);
        } else {
            apply(it->second.scales);
        }
    }
}

std::string pageUnitText(double unitsPerMetre, MeasureUnits units) {
    return measuring::pageUnitMeasure(unitsPerMetre, units);
}

}  // namespace

MeasureUnits drawingUnits(const EditorState& state) {
    return activePageView(state).scales.units.value_or(MeasureUnits::metres);
}

// Only the path is handed on, with the local file taking precedence over the original path. The
// views point into strings owned by the state, so nothing is copied.
double blueprintUnitsPerPoint(const EditorState& state) {
    const auto& path = state.document.drawing.localFilePath;
    return measuring::pageUnitsPerPoint(
        path ? std::string_view(*path) : std::string_view(state.document.drawing.originalPath));
}

void openSheetScalePrompt(EditorState& state) {
    state.prompts.isCalibratingScale = false;
    // A zero distance makes scaleMethodChoices leave out the known length, since there is no ruler
    // to divide by.
    state.prompts.pendingScalePxDist = 0;
    state.measure.method = ScaleMethod::sheetScale;
    state.measure.scope = ScaleScope::thisPage;
    state.measure.pendingRegion.reset();
    openPrompt(state);
}

// Once the pending region is set, scaleScopeChoices offers nothing but the region, so the scope
// chosen here cannot be switched to a page while the rectangle waits.
void scaleRegionDrawn(EditorState& state, ScaleRegion rect) {
    state.prompts.pendingScalePxDist = 0;
    state.measure.method = ScaleMethod::sheetScale;
    state.measure.scope = ScaleScope::region;
    state.measure.regionName = nextRegionName(state);
    state.measure.pendingRegion = std::move(rect);
    openPrompt(state);
}

// Leaves pendingScalePxDist alone and does not set showScalePrompt, so the caller has to do both.
void prepareKnownLengthPrompt(EditorState& state) {
    state.measure.method = ScaleMethod::knownLength;
    state.measure.scope = ScaleScope::thisPage;
    state.measure.pendingRegion.reset();
    state.measure.units = drawingUnits(state);
}

void chooseScaleMethod(EditorState& state, ScaleMethod method) {
    const auto choices = scaleMethodChoices(state);
    // A method not on offer is ignored without a message, and the method and refusal stay as they
    // were. This keeps knownLength from being chosen here without a ruler distance.
    if (std::find(choices.begin(), choices.end(), method) == choices.end()) return;
    state.measure.method = method;
    state.prompts.scalePromptError.clear();
}

void chooseScaleScope(EditorState& state, ScaleScope scope) {
    const auto choices = scaleScopeChoices(state);
    if (std::find(choices.begin(), choices.end(), scope) == choices.end()) return;
    state.measure.scope = scope;
}

// The typed text stays, and promptScale reads it again under the new units. An earlier refusal may
// no longer hold, so it is cleared.
void chooseMeasureUnits(EditorState& state, MeasureUnits units) {
    state.measure.units = units;
    state.prompts.scalePromptError.clear();
}

void typeSheetScale(EditorState& state, std::string text) {
    state.measure.sheetScaleInput = std::move(text);
    state.prompts.scalePromptError.clear();
}

void typeRegionName(EditorState& state, std::string text) {
    state.measure.regionName = std::move(text);
}

std::vector<ScaleMethod> scaleMethodChoices(const EditorState& state) {
    if (state.prompts.pendingScalePxDist > 0) {
        return {ScaleMethod::knownLength, ScaleMethod::sheetScale};
    }
    return {ScaleMethod::sheetScale};
}

std::vector<ScaleScope> scaleScopeChoices(const EditorState& state) {
    // The pending region is tested first, so it overrides the page count.
    if (state.measure.pendingRegion) return {ScaleScope::region};
    if (state.document.totalPages > 1) return {ScaleScope::thisPage, ScaleScope::everyPage};
    return {ScaleScope::thisPage};
}

std::string_view scaleMethodLabel(ScaleMethod method) {
    switch (method) {
        case ScaleMethod::knownLength:
            return "Known length";
        case ScaleMethod::sheetScale:
            return "Sheet scale";
    }
    // Reached only by a value outside the enumeration; the other label switches end the same way.
    return {};
}

std::string_view scaleScopeLabel(ScaleScope scope) {
    switch (scope) {
        case ScaleScope::thisPage:
            return "This page";
        case ScaleScope::everyPage:
            return "Every page";
        case ScaleScope::region:
            return "This region";
    }
    return {};
}

std::string_view scalePromptTitle(const EditorState& state) {
    return state.measure.pendingRegion ? "Scale Region" : "Calibrate Blueprint Scale";
}

std::string scaleFieldPlaceholder(const EditorState& state) {
    switch (state.measure.method) {
        case ScaleMethod::knownLength:
            return measuring::lengthPlaceholder(state.measure.units);
        case ScaleMethod::sheetScale:
            return "Scale on the sheet (e.g. 1:50 or 1/8\" = 1'-0\")";
    }
    return {};
}

std::string_view scaleFieldUnit(const EditorState& state) {
    if (state.measure.method == ScaleMethod::sheetScale) return {};
    switch (state.measure.units) {
        case MeasureUnits::metres:
            return "metres";
        case MeasureUnits::millimetres:
            return "mm";
        case MeasureUnits::feetInches:
            return {};
    }
    return {};
}

// Exactly one side of the result is filled: a scale with its trimmed text, or a refusal without a
// scale. Callers test unitsPerMetre to tell them apart.
PromptScale promptScale(const EditorState& state) {
    switch (state.measure.method) {
        case ScaleMethod::knownLength: {
            const auto read =
                measuring::readLengthInput(state.prompts.scaleMetersInput, state.measure.units);
            if (!read.metres) return {std::nullopt, read.refusal, {}};
            // A ruler of 100 page units over 2.5 m gives 40 units per metre. A length of zero, or
            // a missing ruler distance, yields infinity, NaN or 0, and the check below refuses
            // each of them.
            const double ratio = state.prompts.pendingScalePxDist / *read.metres;
            // A ratio that is not a positive finite number cannot be stored with the drawing.
            if (!positiveFinite(ratio)) {
                return {std::nullopt, measuring::lengthRefusal(state.measure.units), {}};
            }
            return {ratio, {}, std::string(unicode::trimmed(state.prompts.scaleMetersInput))};
        }
        case ScaleMethod::sheetScale: {
            const std::string text(unicode::trimmed(state.measure.sheetScaleInput));
            const auto ratio = measuring::parseSheetScale(text);
            // Text that cannot be parsed becomes 0, which positiveFinite refuses, so unreadable
            // and out-of-range scales share one refusal.
            const double perMetre =
                ratio ? measuring::unitsPerMetreAtRatio(*ratio, blueprintUnitsPerPoint(state)) : 0;
            if (!positiveFinite(perMetre)) {
                return {std::nullopt, std::string(kSheetScaleRefused), {}};
            }
            return {perMetre, {}, text};
        }
    }
    return {};
}

std::string scalePromptReadout(const EditorState& state) {
    const PromptScale scale = promptScale(state);
    if (!scale.unitsPerMetre) return {};
    return pageUnitText(*scale.unitsPerMetre, state.measure.units);
}

// Reads scope, units and pending region from the state, so it must run before the prompt's state
// is reset. For a region, the final name has to be in pendingRegion already.
std::string scaleSetMessage(const EditorState& state, double unitsPerMetre,
                            const std::string& scaleText) {
    const std::string measure = pageUnitText(unitsPerMetre, state.measure.units);
    switch (state.measure.scope) {
        case ScaleScope::region:
            return "Scale region \u201C" +
                   (state.measure.pendingRegion ? state.measure.pendingRegion->name
                                                : std::string()) +
                   "\u201D set: " + scaleText;
        case ScaleScope::thisPage:
            if (state.document.totalPages > 1) {
                return "Scale set for page " + std::to_string(state.document.currentPage) + ": " +
                       measure;
            }
            return "Scale set: " + measure;
        case ScaleScope::everyPage:
            return "Scale set for every page: " + measure;
    }
    return {};
}

void applyPromptScale(EditorState& state, EditorHost& host) {
    const PromptScale scale = promptScale(state);
    // A refusal changes nothing but the error text, so the input can be corrected and applied
    // again.
    if (!scale.unitsPerMetre) {
        state.prompts.scalePromptError = scale.refusal;
        return;
    }
    const double unitsPerMetre = *scale.unitsPerMetre;
    // On a drawing of one page, "this page" means the drawing's own scale. With three pages,
    // thisPage writes to the page and everyPage to the drawing.
    const bool toDrawing =
        state.measure.scope == ScaleScope::everyPage ||
        (state.measure.scope == ScaleScope::thisPage && state.document.totalPages <= 1);
    // A copy, so the stored page stays as it was until the undo snapshot has been taken.
    PageAnnotations page = activePageAnnotations(state);
    switch (state.measure.scope) {
        case ScaleScope::region:
            if (state.measure.pendingRegion) {
                ScaleRegion region = *state.measure.pendingRegion;
                const std::string name(unicode::trimmed(state.measure.regionName));
                // A name of nothing but blanks falls back to the next free letter or number by
                // count. The new region is not yet on the stored page, so it does not count
                // itself.
                region.name = name.empty() ? nextRegionName(state) : name;
                region.unitsPerMetre = unitsPerMetre;
                region.scaleText = scale.scaleText;
                region.userId = host.currentUserId();
                // Written back so that scaleSetMessage finds the final name; `region` is moved
                // from on the next line.
                state.measure.pendingRegion = region;
                page.scales.regions.push_back(std::move(region));
            }
            break;
        case ScaleScope::thisPage:
        case ScaleScope::everyPage:
            if (toDrawing) {
                state.document.scaleRatio = unitsPerMetre;
                // The page's own value is dropped so that it does not stand beside the drawing's
                // scale just set.
                page.scales.unitsPerMetre.reset();
                for (auto& [number, other] : state.document.allPagesAnnotations) {
                    if (state.measure.scope == ScaleScope::everyPage) {
                        other.scales.unitsPerMetre.reset();
                    }
                }
            } else {
                page.scales.unitsPerMetre = unitsPerMetre;
            }
            break;
    }
    storeUnits(state, page);
    // Built before pendingRegion is reset below, because the region's message takes its name from
    // there.
    const std::string message = scaleSetMessage(state, unitsPerMetre, scale.scaleText);
    // The page's own scale, regions and units are undone with the page; the drawing's scale,
    // as before, is not part of a page.
    if (page != activePageView(state)) {
        // The snapshot must come before storePage, or it would hold the new page and undo would
        // bring nothing back.
        pushUndoSnapshot(state);
        storePage(state, std::move(page));
    }
    state.measure.pendingRegion.reset();
    cancelScalePrompt(state);
    host.setStatusMessage(message);
}

}  // namespace kestrin::editor
