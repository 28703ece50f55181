// The editor screen over a two-page blueprint on the phone, opened from the drawing list in
// offline mode: the chrome shows, hides and enables its controls as the editor's state says,
// drags on the canvas draw, the prompts add and edit texts and set the scale, and the
// shortcuts and the phone save reach the editor and the view model.
#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>

#include "TestFiles.h"
#include "UiFixture.h"

namespace kestrin::ui::testing {
namespace {

class EditorScreen : public UiFixture {
protected:
    void SetUp() override {
        DrawingRecord plan;
        plan.id = 42;
        plan.localId = "srv_42";
        plan.projectId = 1;
        plan.name = "Level 2 East";
        plan.originalPath = "files/plan.pdf";
        plan.localFilePath = (kestrin::testing::fixturesDir() / "replay" / "plan.pdf").string();
        plan.syncState = StorageSyncState::downloaded;
        storage().saveLocalDrawingsManifest({plan});
        launch();
        ASSERT_TRUE(waitForScreen("loginView"));
        ASSERT_TRUE(click("workOfflineButton"));
        ASSERT_TRUE(waitForScreen("dashboardView"));
        ASSERT_TRUE(click("drawingCard_0"));
        ASSERT_TRUE(waitForScreen("editorView"));
        ASSERT_TRUE(waitFor([&] { return editor().loaded(); }));
    }

    app::DrawingEditorController& editor() { return session->editor(); }
    PageAnnotations page() {
        const auto& pages = editor().state().allPagesAnnotations;
        const auto found = pages.find(editor().state().currentPage);
        return found == pages.end() ? PageAnnotations{} : found->second;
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

TEST_F(EditorScreen, ChromeFollowsTheEditorState) {
    EXPECT_EQ(text("drawingNameLabel"), "Level 2 East");
    ASSERT_TRUE(shown("pageNavigation"));
    EXPECT_EQ(text("pageLabel"), "1/2");
    EXPECT_FALSE(item("previousPageButton")->property("active").toBool());
    EXPECT_TRUE(item("nextPageButton")->property("active").toBool());
    EXPECT_FALSE(shown("floatingToolbar")) << "pan tool and no selection";
    EXPECT_FALSE(enabled("undoButton"));
    EXPECT_EQ(text("toolsButton"), "Tools \u25B2");

    ASSERT_TRUE(click("toolsButton"));
    EXPECT_TRUE(shown("toolsPalette"));
    EXPECT_EQ(text("toolsButton"), "Tools \u25BC");
    EXPECT_FALSE(shown("floatingToolbar"));
    screenshot("editor-tools-palette");
    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_FALSE(shown("toolsPalette"));

    chooseTool("tool_rect");
    ASSERT_TRUE(shown("floatingToolbar"));
    EXPECT_TRUE(shown("cloneButton"));
    EXPECT_FALSE(enabled("cloneButton")) << "nothing selected, no shapes";
    EXPECT_FALSE(enabled("deleteButton"));
    EXPECT_FALSE(shown("continuousButton"));

    chooseTool("tool_line");
    EXPECT_TRUE(shown("continuousButton"));
    EXPECT_FALSE(shown("cloneButton"));
    EXPECT_EQ(text("continuousButton"), "\u2610 Cont.");

    ASSERT_TRUE(click("focusButton"));
    EXPECT_FALSE(shown("editorHeaderBar"));
    EXPECT_EQ(text("focusButton"), "\u2715");
    ASSERT_TRUE(click("focusButton"));
    EXPECT_TRUE(shown("editorHeaderBar"));

    ASSERT_TRUE(click("nextPageButton"));
    EXPECT_EQ(text("pageLabel"), "2/2");
    EXPECT_FALSE(item("nextPageButton")->property("active").toBool());

    // The pin catalogue menu of the palette.
    const QVariantMap firstPin =
        editor().pinCatalog().front().toMap().value("items").toList().front().toMap();
    const QString pinName = firstPin.value("name").toString();
    ASSERT_TRUE(click("toolsButton"));
    ASSERT_TRUE(click("pinMenuButton"));
    ASSERT_TRUE(waitFor([&] { return shown("pinEntry_" + pinName); }, 3000));
    ASSERT_TRUE(click("pinEntry_" + pinName));
    EXPECT_EQ(editor().activeTool(), "pin");
    EXPECT_EQ(editor().selectedPinBaseType(), pinName);
    EXPECT_FALSE(shown("toolsPalette"));

    // The smallest window still holds the chrome.
    window->resize(360, 640);
    ASSERT_TRUE(waitFor([&] { return centreOf(item("toolsButton")).x() < 360; }, 3000));
    ASSERT_TRUE(click("toolsButton"));
    screenshot("editor-narrow");
}

TEST_F(EditorScreen, DrawingTextsAndScaleThroughTheScreen) {
    chooseTool("tool_line");
    drag(onCanvas(0.3, 0.4), onCanvas(0.6, 0.4));
    ASSERT_EQ(page().shapes.size(), 1u);
    EXPECT_EQ(page().shapes[0].type, "line");
    EXPECT_TRUE(enabled("undoButton"));

    // Undo and redo from the keyboard.
    QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(page().shapes.empty());
    QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(page().shapes.size(), 1u);

    chooseTool("tool_text");
    tapCanvas(0.5, 0.6);
    ASSERT_TRUE(waitFor([&] { return object("textPrompt")->property("visible").toBool(); }, 3000));
    EXPECT_EQ(object("textPrompt")->property("title").toString(), "Add Text Label");
    EXPECT_EQ(text("textWithBorderButton"), "Add (With Border)");
    typeText(QStringLiteral("Riser A"));
    ASSERT_TRUE(click("textWithBorderButton"));
    ASSERT_EQ(page().texts.size(), 1u);
    EXPECT_EQ(page().texts[0].text, "Riser A");
    EXPECT_TRUE(page().texts[0].hasBorder);
    EXPECT_FALSE(object("textPrompt")->property("visible").toBool());
    EXPECT_TRUE(enabled("deleteButton")) << "the new text is selected";

    // Escape cancels the prompt and adds nothing.
    tapCanvas(0.7, 0.8);
    ASSERT_TRUE(waitFor([&] { return editor().showTextPrompt(); }, 3000));
    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_FALSE(editor().showTextPrompt());
    EXPECT_EQ(page().texts.size(), 1u);

    // A long press on the text opens it for editing.
    chooseTool("tool_select");
    const QPoint onText = onCanvas(0.5, 0.6) + QPoint(6, 0);
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, onText);
    ASSERT_TRUE(waitFor([&] { return editor().showTextPrompt(); }, 5000));
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, onText);
    EXPECT_EQ(object("textPrompt")->property("title").toString(), "Edit Text Label");
    EXPECT_EQ(text("textPromptField"), "Riser A");
    QQuickItem* field = item("textPromptField");
    field->forceActiveFocus();
    QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
    typeText(QStringLiteral("Riser B"));
    EXPECT_EQ(text("textNoBorderButton"), "Save (No Border)");
    ASSERT_TRUE(click("textNoBorderButton"));
    ASSERT_EQ(page().texts.size(), 1u);
    EXPECT_EQ(page().texts[0].text, "Riser B");

    // Select the line for the screenshot of the editor with markups and a selection.
    tapCanvas(0.45, 0.4);
    EXPECT_TRUE(editor().hasSelection());
    screenshot("editor-selection");

    if (!shown("toolsPalette")) {
        ASSERT_TRUE(click("toolsButton"));
    }
    ASSERT_TRUE(click("calibrateButton"));
    EXPECT_FALSE(shown("toolsPalette"));
    drag(onCanvas(0.2, 0.7), onCanvas(0.5, 0.7));
    ASSERT_TRUE(waitFor([&] { return object("scalePrompt")->property("visible").toBool(); }, 3000));
    EXPECT_EQ(text("scalePromptField"), editor().scaleMetersInput()) << "the prompt's start value";
    QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
    typeText(QStringLiteral("2.5"));
    EXPECT_EQ(editor().scaleMetersInput(), "2.5");
    ASSERT_TRUE(click("setScaleButton"));
    EXPECT_FALSE(object("scalePrompt")->property("visible").toBool());
    EXPECT_TRUE(editor().scaleRatio().isValid());
    EXPECT_GT(editor().scaleRatio().toDouble(), 0);

    // Export: the share sheet names the file and hands it on.
    ASSERT_TRUE(click("exportButton"));
    ASSERT_TRUE(waitFor([&] { return shown("shareFileName"); }));
    EXPECT_EQ(text("shareFileName"), "Level 2 East_Annotated.pdf");
    const QString exported = editor().exportedFilePath();
    screenshot("editor-share-sheet");
    ASSERT_TRUE(click("shareCopyPath"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), exported);
    const QString copy = folder.filePath("copy.pdf");
    EXPECT_TRUE(desktop.saveCopy(exported, QUrl::fromLocalFile(copy)));
    EXPECT_EQ(QFileInfo(copy).size(), QFileInfo(exported).size());
    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_TRUE(waitFor([&] { return !editor().showShareSheet(); }, 3000));

    ASSERT_TRUE(click("savePhoneButton"));
    ASSERT_TRUE(waitFor([&] { return vm->statusBannerMessage().has_value(); }, 5000));
    EXPECT_EQ(*vm->statusBannerMessage(), "Saved on iPhone (Offline-ready).");
    ASSERT_TRUE(vm->activeDrawing().has_value());
    EXPECT_EQ(vm->activeDrawing()->syncState, StorageSyncState::modifiedOffline);
    EXPECT_TRUE(shown("editorView"));
    EXPECT_EQ(page().texts.size(), 1u) << "the editor keeps its markups after a save";
    EXPECT_TRUE(enabled("undoButton")) << "and its history";
}

}  // namespace
}  // namespace kestrin::ui::testing
