// What the editor screen tests do on the screen, whichever drawing is open: open the list's
// first card, point at the canvas, choose tools.
#pragma once

#include "UiFixture.h"
#include "app/editor/DrawingEditorController.h"

namespace kestrin::ui::testing {

// What the editor tests do on the screen, whichever drawing is open.
class EditorScreenBase : public UiFixture {
protected:
    app::DrawingEditorController& editor() { return session->editor(); }
    PageAnnotations page() {
        const auto& pages = editor().state().allPagesAnnotations;
        const auto found = pages.find(editor().state().currentPage);
        return found == pages.end() ? PageAnnotations{} : found->second;
    }
    // Opens the drawing list's first card and waits for its editor.
    void openFirstCard() {
        ASSERT_TRUE(waitForScreen("dashboardView"));
        ASSERT_TRUE(click("drawingCard_0"));
        ASSERT_TRUE(waitForScreen("editorView"));
        ASSERT_TRUE(waitFor([&] { return editor().loaded() && !vm->isLoading(); }));
    }
    // A point of the canvas, as a fraction of its size, in window coordinates.
    QPoint onCanvas(double fx, double fy) {
        QQuickItem* canvas = item("editorCanvas");
        return canvas->mapToScene(QPointF(canvas->width() * fx, canvas->height() * fy)).toPoint();
    }
    void tapCanvas(double fx, double fy) {
        QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, onCanvas(fx, fy));
    }
    void chooseTool(const QString& toolButton) {
        if (!shown("toolsPalette")) {
            ASSERT_TRUE(click("toolsButton"));
        }
        ASSERT_TRUE(click(toolButton)) << toolButton.toStdString();
        EXPECT_FALSE(shown("toolsPalette")) << "choosing a tool closes the palette";
    }
};

}  // namespace kestrin::ui::testing
