// The editor's state: the drawing's markups being edited, the view, the tool and style of new
// elements, the selection, the per-drag fields and the prompts. Every screen of the editor
// reads it; the operations of the editor's other files change it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "editor/EditorTypes.h"
#include "model/DrawingRecord.h"
#include "model/DrawingTool.h"
#include "model/PageAnnotations.h"
#include "model/SelectionManipMode.h"
#include "render/GraphicsContext.h"

namespace kestrin::editor {

// Undo and redo keep each snapshot with its page, so a snapshot never lands on another page.
struct PageSnapshot {
    std::int64_t page = 1;
    PageAnnotations annotations;
    friend bool operator==(const PageSnapshot&, const PageSnapshot&) = default;
};

inline constexpr std::size_t kUndoLimit = 40;

struct EditorState {
    DrawingRecord drawing;
    std::int64_t currentPage = 1;
    std::int64_t totalPages = 1;
    std::shared_ptr<const render::DrawableImage> pageImage;  // raster of the current page
    PageMap allPagesAnnotations;
    std::optional<double> scaleRatio;     // page pixels per metre
    std::vector<PageSnapshot> undoStack;  // oldest first, at most kUndoLimit
    std::vector<PageSnapshot> redoStack;  // newest last

    DrawingTool activeTool = DrawingTool::pan;
    std::string drawColorHex = "#ff3b30";
    bool fillShape = false;
    bool textHasBorder = true;
    double lineWidthPx = 3.0;
    std::string selectedPinBaseType = "Standard Pin";
    bool continuousLineMode = false;
    std::optional<PagePoint> lastLineEnd;
    double rulerTotalMeters = 0;

    std::optional<SelectedElementRef> selectedElement;
    SelectionManipMode selectionManipMode = SelectionManipMode::move;
    std::optional<SmartAlignmentGuide> smartAlignmentGuide;

    double zoomScale = 1.0;
    double lastZoomScale = 1.0;
    SizeValue panOffset;       // canvas points
    SizeValue lastPanOffset;   // canvas points
    double rotationAngle = 0;  // degrees, quarter turns
    bool isFocusMode = false;
    bool showBottomToolsMenu = false;

    std::optional<PagePoint> dragStartCanvasPt;  // page point where the drag began (snapped)
    std::optional<PagePoint> dragCurrentCanvasPt;
    std::vector<Point2D> activePenPoints;
    bool hasPassedSlop = false;
    bool tappedAlreadySelected = false;
    std::optional<ShapeAnnotation> initialShapeSnapshot;
    std::optional<PinAnnotation> initialPinSnapshot;
    std::optional<TextAnnotation> initialTextSnapshot;

    bool showTextPrompt = false;
    std::optional<std::int64_t> editingTextIndex;
    PagePoint pendingTextPt;
    std::string textPromptInput;
    std::optional<std::uint64_t> longPressTask;  // token of the scheduled long-press action
    bool longPressTriggered = false;

    bool showScalePrompt = false;
    double pendingScalePxDist = 0;
    std::string scaleMetersInput = "1.0";
    bool isCalibratingScale = false;

    std::optional<std::string> exportedPdfPath;
    bool showShareSheet = false;
};

}  // namespace kestrin::editor
