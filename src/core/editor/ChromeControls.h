// What the editor's bars, menus and palette show, derived from the editor state on every
// render, and what their controls do. The screen only lays them out and calls these.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/EditorHost.h"
#include "editor/EditorState.h"

namespace kestrin::editor {

struct PaletteColor {
    std::string_view hex;
    std::string_view name;
};

// The colour menu, in order.
inline constexpr std::array<PaletteColor, 6> kColorPalette{{{"#ff3b30", "Red"},
                                                            {"#007aff", "Blue"},
                                                            {"#34c759", "Green"},
                                                            {"#ff9500", "Orange"},
                                                            {"#af52de", "Purple"},
                                                            {"#18181b", "Black"}}};
// The width menu, in page pixels; 0 is "0px (No Border)".
inline constexpr std::array<double, 5> kLineWidthChoices{0, 1, 3, 6, 10};

struct ToolSection {
    std::string_view title;
    std::vector<DrawingTool> tools;
};
// The tools palette's sections, in order.
const std::vector<ToolSection>& toolPaletteSections();

struct ChromeValues {
    std::string currentColor;
    std::string colorName;  // "Colour" when the colour is not in the palette
    bool fillOn = false;
    bool borderOn = false;
    bool moveActive = false;
    std::int64_t currentWidth = 0;
    bool cloneEnabled = false;
    bool deleteEnabled = false;
    bool lineLike = false;
    // The editing keys (undo, redo, delete) act on the drawing: no prompt or share sheet is up
    // to take the keys.
    bool editingKeysActive = false;
    // The save and export keys work: as the editing keys, and the header bar that holds
    // saving and export is shown (focus mode takes it away).
    bool saveKeysActive = false;
    bool pinSelected = false;  // what Enter opens the pin editor on
    // A selection of many: "3 markups selected", and whether its members share one line width
    // (the colour name reads "Mixed" when they share no colour).
    std::string selectionCount;
    bool widthShared = true;
    bool textSelected = false;  // exactly one text is selected: Enter edits it
    // The outline of the selected shape (or the shapes of a selection of many, when they
    // share one), else of new shapes; whether the style control applies at all.
    std::optional<LineStyle> lineStyle;
    bool lineStyleShown = false;
    // A length or area is being clicked out: Enter finishes it.
    bool measurePathActive = false;
};

ChromeValues chromeValues(const EditorState& state);

// Header bar.
bool pageNavigationShown(const EditorState& state);
bool previousPageEnabled(const EditorState& state);
bool nextPageEnabled(const EditorState& state);
std::string pageIndicator(const EditorState& state);  // "2 / 5", the page field (PageField)
void goToPreviousPage(EditorState& state, EditorHost& host);
void goToNextPage(EditorState& state, EditorHost& host);

// Floating toolbar.
bool floatingToolbarShown(const EditorState& state);
void chooseMoveControl(EditorState& state);
void toggleContinuousLine(EditorState& state);
// With nothing selected, selects the page's last shape first.
void cloneControl(EditorState& state);
std::string widthLabel(double width);  // "0px (No Border)", "3px"

// Bottom dock and palette.
void rotateView(EditorState& state);
void toggleFocusMode(EditorState& state);
void toggleToolsMenu(EditorState& state);
void closeToolsMenu(EditorState& state);
void fitPage(EditorState& state);
void chooseTool(EditorState& state, DrawingTool tool);
void choosePinBaseType(EditorState& state, const std::string& baseType);
// The pin menu's label: symbol, space, name ("Pin" for "Standard Pin"), " ▼".
std::string pinMenuLabel(const EditorState& state);

}  // namespace kestrin::editor
