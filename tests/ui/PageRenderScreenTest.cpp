// The editor never waits for a page image: over a dense A1 sheet that takes most of a second to
// render, the main thread keeps answering while the drawing opens and its image is made, the
// tools and the Back button work meanwhile, and the page's image lands when it is ready.
#include <QElapsedTimer>
#include <QTimer>

#include "EditorScreenBase.h"
#include "TestFiles.h"

namespace kestrin::ui::testing {
namespace {

// The longest the main thread went without running a 5 ms timer, from start() on.
class MainThreadGaps {
public:
    MainThreadGaps() {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout,
                         [this] { longest_ = std::max(longest_, clock_.restart()); });
    }
    void start() {
        clock_.start();
        longest_ = 0;
        timer_.start();
    }
    qint64 longestMs() const { return longest_; }

private:
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 longest_ = 0;
};

class PageRenderScreen : public EditorScreenBase {
protected:
    void SetUp() override {
        DrawingRecord sheet = planOnDevice();
        sheet.name = "A1 services sheet";
        sheet.localFilePath = (kestrin::testing::corpusDir() / "pdf" / "test_5001.pdf").string();
        storage().saveLocalDrawingsManifest({sheet});
        launch();
        ASSERT_TRUE(waitForScreen("loginView"));
        ASSERT_TRUE(click("workOfflineButton"));
        ASSERT_TRUE(waitForScreen("dashboardView"));
    }
};

TEST_F(PageRenderScreen, TheWindowKeepsAnsweringWhileADensePageRenders) {
    MainThreadGaps gaps;
    ASSERT_TRUE(click("drawingCard_0"));
    ASSERT_TRUE(waitForScreen("editorView"));
    ASSERT_TRUE(waitFor([&] { return editor().loaded() && !vm->isLoading(); }));
    gaps.start();
    ASSERT_TRUE(editor().pageImagePending()) << "the sheet is still being rendered";
    EXPECT_TRUE(shown("editorBusyBar"));

    // Meanwhile the tools answer.
    chooseTool("tool_rect");
    EXPECT_EQ(editor().activeTool(), "rect");
    ASSERT_TRUE(waitFor([&] { return !editor().pageImagePending(); }));
    ASSERT_NE(editor().state().document.pageImage, nullptr);
    // A render on the main thread would stall it for the whole render (most of a second); a
    // frame or two of work is all the editor may take.
    EXPECT_LT(gaps.longestMs(), 250);
    RecordProperty("longestMainThreadGapMs", static_cast<int>(gaps.longestMs()));
    screenshot("editor-dense-sheet");
}

TEST_F(PageRenderScreen, BackWorksWhileThePageRenders) {
    ASSERT_TRUE(click("drawingCard_0"));
    ASSERT_TRUE(waitForScreen("editorView"));
    ASSERT_TRUE(waitFor([&] { return editor().loaded(); }));
    ASSERT_TRUE(editor().pageImagePending());
    ASSERT_TRUE(click("backButton"));
    EXPECT_TRUE(waitForScreen("dashboardView"));
}

}  // namespace
}  // namespace kestrin::ui::testing
