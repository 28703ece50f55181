// The editor's state, in groups: the document being edited, the view, the tool and style of
// new elements, the selection, the drag in progress, the prompts and the chrome around the
// canvas. Every screen of the editor reads it; the operations of the editor's other files
// change it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "editor/EditorTypes.h"
#include "editor/MeasureState.h"
#include "model/DrawingRecord.h"
#include "model/DrawingTool.h"
#include "model/LineStyle.h"
#include "model/PageAnnotations.h"
#include "model/PinNumbering.h"
#include "model/PinStatus.h"
#include "model/SelectionManipMode.h"
#include "render/GraphicsContext.h"
#include "render/MarkupLayers.h"

namespace kestrin::editor {

// Undo and redo keep each snapshot with its page, so a snapshot never lands on another page.
struct PageSnapshot {
    std::int64_t page = 1;
    PageAnnotations annotations;
    friend bool operator==(const PageSnapshot&, const PageSnapshot&) = default;
};

inline constexpr std::size_t kUndoLimit = 40;

// A finer picture of part of the page (editor/PageTiles) and its place, in page units.
struct PageTile {
    render::Rect rect;
    std::shared_ptr<const render::DrawableImage> image;
    friend bool operator==(const PageTile&, const PageTile&) = default;
};

// The drawing being edited: its record, pages, scale and history.
struct DocumentState {
    DrawingRecord drawing;
    std::int64_t currentPage = 1;
    std::int64_t totalPages = 1;
    std::shared_ptr<const render::DrawableImage> pageImage;  // raster of the current page
    // The current page's size in page units when the host knew it before its image.
    std::optional<render::Size> pageSize;
    bool pageImagePending = false;    // the full image of the current page is still being made
    std::vector<PageTile> pageTiles;  // drawn over the page image where the view magnifies it
    PageMap allPagesAnnotations;
    std::optional<double> scaleRatio;     // page pixels per metre
    std::vector<PageSnapshot> undoStack;  // oldest first, at most kUndoLimit
    std::vector<PageSnapshot> redoStack;  // newest last
};

// How the page is shown.
struct ViewState {
    double zoomScale = 1.0;
    double lastZoomScale = 1.0;
    SizeValue panOffset;             // canvas points
    SizeValue lastPanOffset;         // canvas points
    double rotationAngle = 0;        // degrees, quarter turns
    render::LayerVisibility layers;  // hidden layers neither show nor answer a tap
    double screenPointsPerInch = 0;  // canvas points per physical inch; 0 while unknown
};

// The tool and the style of new elements.
struct StyleState {
    DrawingTool activeTool = DrawingTool::pan;
    std::string drawColorHex = "#ff3b30";
    bool fillShape = false;
    bool textHasBorder = true;
    double lineWidthPx = 3.0;
    LineStyle lineStyle = LineStyle::solid;  // of new shapes
    std::string selectedPinBaseType = "Standard Pin";
    bool continuousLineMode = false;
    std::optional<PagePoint> lastLineEnd;
    double rulerTotalMeters = 0;
    PinLabelPrefixes pinLabelPrefixes;  // per device type, for the labels of new pins
};

// The selected element and how a drag changes it.
struct SelectionState {
    std::optional<SelectedElementRef> selectedElement;
    SelectionManipMode selectionManipMode = SelectionManipMode::move;
    std::optional<SmartAlignmentGuide> smartAlignmentGuide;
    // Every element selected together, `selectedElement` among them; it counts only while it
    // holds `selectedElement` (editor/Selection reads it), so a single selection made elsewhere
    // never inherits an old group.
    std::vector<SelectedElementRef> group;
};

// What a drag does to a selection of many (editor/GroupGestures).
enum class GroupGesture {
    none,
    band,     // a rubber band from empty space selects what lies inside it
    move,     // a drag on a member of the selection moves them all
    toggled,  // Shift or Ctrl took a markup into the selection or out of it
};

// The drag in progress.
struct GestureState {
    std::optional<PagePoint> dragStartCanvasPt;  // page point where the drag began (snapped)
    std::optional<PagePoint> dragCurrentCanvasPt;
    std::vector<Point2D> activePenPoints;
    bool hasPassedSlop = false;
    bool tappedAlreadySelected = false;
    std::optional<ShapeAnnotation> initialShapeSnapshot;
    std::optional<PinAnnotation> initialPinSnapshot;
    std::optional<TextAnnotation> initialTextSnapshot;
    std::optional<std::uint64_t> longPressTask;  // token of the scheduled long-press action
    bool longPressTriggered = false;
    GroupGesture groupGesture = GroupGesture::none;
    // The selection when a band with Shift or Ctrl began (it adds to it), and the page when a
    // group move began (every step moves from it).
    std::vector<SelectedElementRef> bandBase;
    std::optional<PageAnnotations> groupStartPage;
    std::optional<SelectedElementRef> groupHit;  // the member a group move began on
};

// The text and scale prompts.
struct PromptState {
    bool showTextPrompt = false;
    std::optional<std::int64_t> editingTextIndex;
    PagePoint pendingTextPt;
    std::string textPromptInput;
    // The wrap width of the text edited in place, in page units; none for no wrapping.
    std::optional<double> textWrapWidth;
    // The text opened by a double-click or Enter, edited in place on the canvas; a long press
    // (touch) and a new text use the prompt.
    bool textInPlace = false;

    bool showScalePrompt = false;
    double pendingScalePxDist = 0;
    std::string scaleMetersInput = "1.0";
    // Why "Set Scale" refused the input; empty while there is nothing to say.
    std::string scalePromptError;
    bool isCalibratingScale = false;

    // The pin editor (editor/PinEditing), open on this pin of the current page.
    std::optional<std::int64_t> editingPinIndex;
    // Where the Photo tool was clicked, while the engineer picks the picture.
    std::optional<PagePoint> pendingPhotoPoint;
};

// One markup of the drawing by its page, kind and list index.
struct MarkupOnPage {
    std::int64_t page = 1;
    ElementKind kind = ElementKind::pin;
    std::int64_t index = 0;
    friend bool operator==(const MarkupOnPage&, const MarkupOnPage&) = default;
};

// What the markups panel lists; an absent field lets everything through.
struct MarkupFilter {
    std::optional<std::string> section;  // a trade, "Texts" or "Shapes"
    std::optional<std::int64_t> authorId;
    std::optional<std::int64_t> page;
    std::optional<PinStatus> status;  // lets only pins of that status through
    // These markups only (those in a new revision's changed areas).
    std::optional<std::vector<MarkupOnPage>> only;
    friend bool operator==(const MarkupFilter&, const MarkupFilter&) = default;
};

// What the screen around the canvas shows.
struct ChromeState {
    bool isFocusMode = false;
    bool showBottomToolsMenu = false;
    std::optional<std::string> exportedPdfPath;
    bool showShareSheet = false;
    bool showShortcutSheet = false;
    bool showMarkupPanel = false;
    bool showPageStrip = false;  // the page strip (editor/PageStrip)
    MarkupFilter markupFilter;
};

struct EditorState {
    DocumentState document;
    ViewState view;
    StyleState style;
    SelectionState selection;
    GestureState gesture;
    PromptState prompts;
    ChromeState chrome;
    MeasureState measure;
};

}  // namespace kestrin::editor
