// The editor controller's text edited in place on the canvas.
#include "app/editor/DrawingEditorController.h"
#include "editor/EditorDocument.h"
#include "editor/ElementAt.h"
#include "editor/TextEditing.h"
#include "editor/ViewTransform.h"
#include "render/MarkupBoxes.h"

namespace kestrin::app {

bool DrawingEditorController::textEditInPlace() const {
    return editor::editsTextInPlace(state_);
}

// Gives the canvas rectangle of the text being edited, or an empty one when no text is edited in
// place.
QRectF DrawingEditorController::textEditRect() const {
    if (!textEditInPlace()) return {};
    const auto* text =
        editor::elementAt(editor::activePageView(state_).texts, *state_.prompts.editingTextIndex);
    if (text == nullptr) return {};
    // The typed text and width go into a copy, so the box follows the typing while the markup
    // itself stays unchanged.
    TextAnnotation edited = *text;
    edited.text = state_.prompts.textPromptInput;
    edited.wrapWidth = state_.prompts.textWrapWidth;
    const render::Rect box = render::textBox(edited, host_.textMeasurer());
    const editor::ViewTransform view = editor::computeViewTransform(state_, canvas_);
    // The box as the view shows it, turned or not.
    const editor::CanvasPoint a = view.toCanvas({box.x, box.y});
    const editor::CanvasPoint b = view.toCanvas({box.x + box.width, box.y + box.height});
    // In a turned view the corners can swap sides: (100, 20) and (60, 80) become a box from (60,
    // 20), 40 wide and 60 high.
    return QRectF(QPointF(a.x, a.y), QPointF(b.x, b.y)).normalized();
}

double DrawingEditorController::textEditFontSize() const {
    if (!textEditInPlace()) return 0;
    const auto* text =
        editor::elementAt(editor::activePageView(state_).texts, *state_.prompts.editingTextIndex);
    if (text == nullptr) return 0;
    // A size of 12 at scale 1.5 gives 18 on the canvas.
    return static_cast<double>(text->fontSize) *
           editor::computeViewTransform(state_, canvas_).scale;
}

double DrawingEditorController::textEditWrapWidth() const {
    // 0 means that no wrap width is set.
    if (!textEditInPlace() || !state_.prompts.textWrapWidth) return 0;
    return *state_.prompts.textWrapWidth * editor::computeViewTransform(state_, canvas_).scale;
}

void DrawingEditorController::commitTextInPlace() {
    run(editor::command::CommitTextInPlace{});
}

// The reverse of textEditWrapWidth(): 300 on the canvas at scale 1.5 is stored as 200.
void DrawingEditorController::setTextWrapWidth(double canvasWidth) {
    const double scale = editor::computeViewTransform(state_, canvas_).scale;
    // Written as !(scale > 0) so that a scale that is not a number is caught too. A width of 0 or
    // less removes the wrap width.
    if (canvasWidth <= 0 || !(scale > 0)) {
        run(editor::command::SetTextWrapWidth{std::nullopt});
        return;
    }
    run(editor::command::SetTextWrapWidth{canvasWidth / scale});
}

}  // namespace kestrin::app
