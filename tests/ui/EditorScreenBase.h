// What the editor screen tests do on the screen, whichever drawing is open: open the list's
// first card, point at the canvas, choose tools from the docked tool bar.
#pragma once

#include <QFont>
#include <QPainter>
#include <QPdfWriter>

#include "TestFiles.h"
#include "UiFixture.h"
#include "app/editor/DrawingEditorController.h"

namespace kestrin::ui::testing {

// A blueprint of `pages` A4 pages, each saying its number.
inline QString numberedPagesPdf(const QString& path, int pages) {
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setResolution(72);
    QPainter painter(&writer);
    for (int page = 1; page <= pages; ++page) {
        if (page > 1) writer.newPage();
        painter.setFont(QFont("DejaVu Sans", 40));
        painter.drawText(QPointF(60, 120), QStringLiteral("Sheet %1").arg(page));
        painter.drawRect(QRectF(20, 20, 555, 802));
    }
    return path;
}

// The two-page plan of the fixtures as a downloaded drawing on the device, without markups.
inline DrawingRecord planOnDevice() {
    DrawingRecord plan;
    plan.id = 42;
    plan.localId = "srv_42";
    plan.projectId = 1;
    plan.name = "Level 2 East";
    plan.originalPath = "files/plan.pdf";
    plan.localFilePath = (kestrin::testing::fixturesDir() / "replay" / "plan.pdf").string();
    plan.syncState = StorageSyncState::downloaded;
    plan.annotationsData = "{}";
    plan.baseServerAnnotationsData = "{}";
    return plan;
}

// What the editor tests do on the screen, whichever drawing is open.
class EditorScreenBase : public UiFixture {
protected:
    app::DrawingEditorController& editor() { return session->editor(); }
    PageAnnotations page() {
        const auto& pages = editor().state().document.allPagesAnnotations;
        const auto found = pages.find(editor().state().document.currentPage);
        return found == pages.end() ? PageAnnotations{} : found->second;
    }
    // Opens the drawing list's first card and waits for its editor.
    void openFirstCard() {
        ASSERT_TRUE(waitForScreen("dashboardView"));
        ASSERT_TRUE(click("drawingCard_0"));
        ASSERT_TRUE(waitForScreen("editorView"));
        ASSERT_TRUE(waitFor([&] { return editor().loaded() && !vm->isLoading(); }));
        ASSERT_TRUE(waitFor([&] { return !editor().pageImagePending(); }));
    }
    // Puts `drawing` alone on the device, launches, works offline and opens it.
    void openOnDeviceOffline(const DrawingRecord& drawing) {
        storage().saveLocalDrawingsManifest({drawing});
        launch();
        ASSERT_TRUE(waitForScreen("loginView"));
        ASSERT_TRUE(click("workOfflineButton"));
        openFirstCard();
    }
    // Launches against `serverUrl`, signs in with the form as `email` and opens the first card.
    void signInAndOpenFirstCard(const QString& email, const QString& password) {
        launch();
        ASSERT_TRUE(waitForScreen("loginView"));
        ASSERT_TRUE(waitFor([&] { return object("signInForm")->property("filled").toBool(); }));
        typeCredentials(email, password);
        ASSERT_TRUE(click("signInButton"));
        ASSERT_TRUE(waitForScreen("dashboardView"));
        ASSERT_TRUE(waitFor([&] { return !vm->isLoading(); }));
        openFirstCard();
    }
    // A point of the canvas, as a fraction of its size, in window coordinates.
    QPoint onCanvas(double fx, double fy) {
        QQuickItem* canvas = item("editorCanvas");
        return canvas->mapToScene(QPointF(canvas->width() * fx, canvas->height() * fy)).toPoint();
    }
    void tapCanvas(double fx, double fy) {
        QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, onCanvas(fx, fy));
    }
    // Draws a line across the canvas at height `fy`; returns the page's shape count after.
    std::size_t drawLine(double fy) {
        chooseTool("tool_line");
        drag(onCanvas(0.3, fy), onCanvas(0.6, fy));
        return page().shapes.size();
    }
    // Waits for the window to show a frame, so the bars are laid out as the state now says
    // (a selection brings its own controls) before the next click aims at one.
    void nextFrame() {
        bool swapped = false;
        const auto connection =
            QObject::connect(window, &QQuickWindow::frameSwapped, [&] { swapped = true; });
        window->update();
        EXPECT_TRUE(waitFor([&] { return swapped; }, 5000));
        QObject::disconnect(connection);
    }
    // Clicks a control of the property bar, in its "⋯" menu when the bar is too narrow to show
    // it.
    bool clickControl(const QString& name) {
        if (shown(name)) return click(name);
        if (!click(QStringLiteral("barOverflowButton"))) return false;
        const QString entry = QStringLiteral("overflow_") + name;
        if (!QTest::qWaitFor([&] { return shown(entry); }, 3000)) return false;
        nextFrame();  // the menu placed where it fits
        return click(entry);
    }
    // Clicks a button of the docked tool bar ("tool_line", "calibrateButton").
    void chooseTool(const QString& toolButton) {
        ASSERT_TRUE(click(toolButton)) << toolButton.toStdString();
    }
};

}  // namespace kestrin::ui::testing
