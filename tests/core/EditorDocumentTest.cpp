// The editor's document: loading, the current page, page changes, and undo and redo that keep
// every snapshot on its own page.
#include <gtest/gtest.h>

#include "FakeEditorHost.h"
#include "editor/EditorDocument.h"
#include "editor/ViewTransform.h"
#include "model/AnnotationsEnvelope.h"

namespace kestrin::editor {
namespace {

// Drives the editor's document functions on plain state objects, with a fake host that supplies
// page counts, page sizes and images. A drawing record becomes an editor state, loading fills in
// its markups, scale and pages, and edits then go through a snapshot, a copy of the page and a
// store. Undo and redo move those snapshots between two stacks and change the page where needed.
// Loading must come before a change to another page, because a new state has only one page.
PinAnnotation pinAt(double x, double y) {
    PinAnnotation pin;
    pin.x = x;
    pin.y = y;
    return pin;
}

DrawingRecord drawingWith(std::optional<std::string> file, const PageMap& pages = {}) {
    DrawingRecord drawing;
    drawing.name = "Level 2";
    drawing.localFilePath = std::move(file);
    // The pages are stored in serialized form, so loading has to read them back as it would a real
    // record.
    drawing.annotationsData = AnnotationsEnvelope::serialize(pages);
    drawing.scaleRatio = 37.5;
    return drawing;
}

// Adds a pin to the current page as an edit does.
void addPin(EditorState& state, double x) {
    // The snapshot must come before the change, since it holds the page that undo brings back.
    // Taken after the store, it would hold the new pin as well.
    pushUndoSnapshot(state);
    // This is a copy, so the pin reaches the document only through storePage.
    PageAnnotations page = activePageAnnotations(state);
    page.pins.push_back(pinAt(x, 0));
    storePage(state, page);
}

TEST(EditorDocument, StartsWithTheInitialValues) {
    const EditorState state = makeEditorState(drawingWith("/plans/a.pdf"));
    EXPECT_EQ(state.document.currentPage, 1);
    EXPECT_EQ(state.document.totalPages, 1);
    EXPECT_EQ(state.style.activeTool, DrawingTool::pan);
    EXPECT_EQ(state.style.drawColorHex, "#ff3b30");
    EXPECT_EQ(state.style.lineWidthPx, 3.0);
    EXPECT_EQ(state.style.selectedPinBaseType, "Standard Pin");
    EXPECT_EQ(state.selection.selectionManipMode, SelectionManipMode::move);
    EXPECT_EQ(state.prompts.scaleMetersInput, "1.0");
    EXPECT_TRUE(state.style.textHasBorder);
    EXPECT_TRUE(state.document.allPagesAnnotations.empty())
        << "nothing loads before the screen shows";
    // The record holds 37.5, but the state has no scale until loading copies it over.
    EXPECT_FALSE(state.document.scaleRatio);
}

TEST(EditorDocument, LoadingReadsMarkupsScaleAndPages) {
    testing::FakeEditorHost host;
    host.pdfPages = {{"/plans/a.PDF", 3}, {"/plans/empty.pdf", 0}};
    host.pageSizes = {{1, {1190, 1684}}};
    PageMap pages;
    pages[2].pins.push_back(pinAt(5, 6));

    struct Case {
        std::optional<std::string> file;
        std::int64_t totalPages;
    };
    // The upper-case extension still counts as a PDF. A PDF with no pages, or one the host doesn't
    // list, falls back to one page. The folder named pdf.d must not make its file a PDF.
    for (const Case& c :
         {Case{"/plans/a.PDF", 3}, Case{"/plans/empty.pdf", 1}, Case{"/plans/broken.pdf", 1},
          Case{"/plans/scan.png", 1}, Case{"/plans/pdf.d/scan", 1}, Case{std::nullopt, 1}}) {
        SCOPED_TRACE(c.file.value_or("(none)"));
        EditorState state = makeEditorState(drawingWith(c.file, pages));
        // The host is shared by all cases, so the renders of the previous one have to go before
        // counting.
        host.renderedPages.clear();
        loadDrawingData(state, host);
        EXPECT_EQ(state.document.totalPages, c.totalPages);
        EXPECT_EQ(state.document.allPagesAnnotations, pages);
        EXPECT_EQ(state.document.scaleRatio, 37.5);
        // Just the first page is rendered, even for the PDF with three pages, and nothing is when
        // the drawing has no file.
        EXPECT_EQ(host.renderedPages.size(), c.file ? 1u : 0u);
        EXPECT_EQ(state.document.pageImage != nullptr, c.file.has_value());
    }
}

// A host that makes page images later: the page's size holds at once, and only the image the
// current page still waits for lands; one for a page or file left behind changes nothing.
TEST(EditorDocument, PageImagesThatArriveLaterLandOnlyWhereStillWanted) {
    testing::FakeEditorHost host;
    host.pdfPages = {{"/plans/a.pdf", 3}};
    host.pageSizes = {{1, {1190, 1684}}, {2, {2000, 1000}}};
    host.deferImages = true;
    EditorState state = makeEditorState(drawingWith("/plans/a.pdf"));
    loadDrawingData(state, host);
    EXPECT_TRUE(state.document.pageImagePending);
    EXPECT_EQ(state.document.pageImage, nullptr);
    // The size comes from the host before any image exists, so layout doesn't have to wait for the
    // picture.
    EXPECT_EQ(pageSize(state), (SizeValue{1190, 1684}));

    ASSERT_TRUE(changePage(state, host, 2));
    EXPECT_EQ(pageSize(state), (SizeValue{2000, 1000}));
    const auto image = [](double w, double h) {
        return std::make_shared<testing::FakePageImage>(render::Size{w, h});
    };
    // An image is accepted only if both its file and its page match what the state is waiting for.
    // Page 1 was requested at load, but the editor has since moved to page 2.
    EXPECT_FALSE(receivePageImage(state, "/plans/a.pdf", 1, image(1190, 1684))) << "page left";
    EXPECT_FALSE(receivePageImage(state, "/plans/b.pdf", 2, image(2000, 1000))) << "other file";
    EXPECT_TRUE(state.document.pageImagePending);
    EXPECT_EQ(state.document.pageImage, nullptr);

    const auto pageTwo = image(2000, 1000);
    EXPECT_TRUE(receivePageImage(state, "/plans/a.pdf", 2, pageTwo));
    EXPECT_FALSE(state.document.pageImagePending);
    EXPECT_EQ(state.document.pageImage, pageTwo);
    // Nothing is pending any more, so a second image for the same page is refused and can't
    // replace the first.
    EXPECT_FALSE(receivePageImage(state, "/plans/a.pdf", 2, image(1, 1))) << "already there";
    EXPECT_EQ(state.document.pageImage, pageTwo);

    // A page that gives no image keeps what it showed, and waits no longer.
    ASSERT_TRUE(changePage(state, host, 1));
    // This image is about a tenth of the page's size, so a size taken from it would show in the
    // last check.
    state.document.pageImage = image(119, 168);  // a stand-in
    EXPECT_TRUE(receivePageImage(state, "/plans/a.pdf", 1, nullptr));
    EXPECT_FALSE(state.document.pageImagePending);
    ASSERT_NE(state.document.pageImage, nullptr);
    EXPECT_EQ(pageSize(state), (SizeValue{1190, 1684})) << "the page's size, not the stand-in's";
}

TEST(EditorDocument, ActivePageIsACopyAndTheFirstEditAddsTheEntry) {
    EditorState state = makeEditorState(drawingWith(std::nullopt));
    EXPECT_TRUE(activePageAnnotations(state).isEmpty());
    // Reading a page without markups must not add an entry for it.
    EXPECT_FALSE(state.document.allPagesAnnotations.count(1));
    addPin(state, 1);
    ASSERT_TRUE(state.document.allPagesAnnotations.count(1));
    PageAnnotations copy = activePageAnnotations(state);
    copy.pins.clear();
    EXPECT_EQ(state.document.allPagesAnnotations.at(1).pins.size(), 1u);
}

TEST(EditorDocument, SelectedObjectsCheckTypeAndIndex) {
    EditorState state = makeEditorState(drawingWith(std::nullopt));
    PageAnnotations page;
    page.shapes.resize(2);
    page.texts.resize(1);
    page.pins.push_back(pinAt(3, 4));
    storePage(state, page);

    // With two shapes, index 1 is the last valid one. The checks after it try index 2, which is
    // one too far, and -1.
    state.selection.selectedElement = SelectedElementRef{ElementKind::shape, 1};
    EXPECT_TRUE(selectedShapeObj(state));
    EXPECT_FALSE(selectedTextObj(state));
    state.selection.selectedElement = SelectedElementRef{ElementKind::shape, 2};
    EXPECT_FALSE(selectedShapeObj(state)) << "index equal to the count";
    state.selection.selectedElement = SelectedElementRef{ElementKind::shape, -1};
    EXPECT_FALSE(selectedShapeObj(state));
    state.selection.selectedElement = SelectedElementRef{ElementKind::text, 0};
    // Index 0 would also fit the shapes, so the element's kind has to decide which list is used.
    EXPECT_TRUE(selectedTextObj(state));
    EXPECT_FALSE(selectedShapeObj(state));
    state.selection.selectedElement = SelectedElementRef{ElementKind::pin, 0};
    EXPECT_EQ(selectedPinObj(state)->x, 3);
}

TEST(EditorDocument, UndoKeepsTheFortyNewestSnapshotsAndRedoRestoresExactly) {
    testing::FakeEditorHost host;
    EditorState state = makeEditorState(drawingWith(std::nullopt));
    // The 41 snapshots hold 0 to 40 pins. Only 40 are kept, so the oldest, the empty page, drops
    // out. Undoing all of them ends at the snapshot with one pin.
    for (int i = 0; i < 41; ++i) addPin(state, i);
    EXPECT_EQ(state.document.undoStack.size(), 40u);
    while (!state.document.undoStack.empty()) performUndo(state, host);
    EXPECT_EQ(activePageAnnotations(state).pins.size(), 1u) << "the first edit cannot be undone";
    EXPECT_EQ(state.document.redoStack.size(), 40u);

    // One redo followed by one undo must come back to exactly this page. The selection is set in
    // between to show that redo clears it, as its index may no longer fit the restored page.
    const PageAnnotations before = activePageAnnotations(state);
    state.selection.selectedElement = SelectedElementRef{ElementKind::pin, 0};
    performRedo(state, host);
    EXPECT_FALSE(state.selection.selectedElement);
    performUndo(state, host);
    EXPECT_EQ(activePageAnnotations(state), before);

    addPin(state, 100);
    EXPECT_TRUE(state.document.redoStack.empty()) << "a new edit empties redo";

    // Empty stacks change nothing, the selection included.
    EditorState fresh = makeEditorState(drawingWith(std::nullopt));
    fresh.selection.selectedElement = SelectedElementRef{ElementKind::pin, 0};
    performUndo(fresh, host);
    performRedo(fresh, host);
    EXPECT_TRUE(fresh.selection.selectedElement);
}

TEST(EditorDocument, UndoAcrossPagesRestoresEachSnapshotOnItsOwnPage) {
    testing::FakeEditorHost host;
    host.pdfPages = {{"/a.pdf", 3}};
    EditorState state = makeEditorState(drawingWith("/a.pdf"));
    // Loading sets the page count to 3. Without it the changes to pages 2 and 3 would be refused.
    loadDrawingData(state, host);
    addPin(state, 1);  // page 1
    ASSERT_TRUE(changePage(state, host, 2));
    addPin(state, 2);  // page 2
    ASSERT_TRUE(changePage(state, host, 3));
    state.selection.selectedElement = SelectedElementRef{ElementKind::pin, 0};

    performUndo(state, host);  // the page 2 edit: goes to page 2 first
    EXPECT_EQ(state.document.currentPage, 2);
    EXPECT_FALSE(state.selection.selectedElement);
    EXPECT_TRUE(activePageAnnotations(state).pins.empty());
    EXPECT_EQ(state.document.allPagesAnnotations.at(1).pins.size(), 1u);
    // Indexing adds an empty page if there is none, so this check holds whether or not page 3 had
    // an entry.
    EXPECT_TRUE(state.document.allPagesAnnotations[3].isEmpty()) << "page 3 was never touched";

    performUndo(state, host);
    EXPECT_EQ(state.document.currentPage, 1);
    EXPECT_TRUE(activePageAnnotations(state).pins.empty());

    // Leaving for page 3 shows that redo finds its own page. The edit undone last was on page 1,
    // so it returns first, and the one on page 2 follows.
    ASSERT_TRUE(changePage(state, host, 3));
    performRedo(state, host);
    EXPECT_EQ(state.document.currentPage, 1);
    EXPECT_EQ(activePageAnnotations(state).pins.size(), 1u);
    performRedo(state, host);
    EXPECT_EQ(state.document.currentPage, 2);
    EXPECT_EQ(activePageAnnotations(state).pins.size(), 1u);
    EXPECT_TRUE(state.document.allPagesAnnotations[3].isEmpty());
}

TEST(EditorDocument, PageChangesStayWithinTheDocumentAndClearTheSelection) {
    testing::FakeEditorHost host;
    host.pdfPages = {{"/a.pdf", 2}};
    EditorState state = makeEditorState(drawingWith("/a.pdf"));
    loadDrawingData(state, host);
    state.selection.selectedElement = SelectedElementRef{ElementKind::pin, 0};
    state.style.activeTool = DrawingTool::ruler;
    // Pages count from 1, so with two pages both 0 and 3 lie outside.
    EXPECT_FALSE(changePage(state, host, 0));
    EXPECT_FALSE(changePage(state, host, 3));
    EXPECT_TRUE(state.selection.selectedElement) << "a refused change leaves the selection";
    EXPECT_TRUE(changePage(state, host, 2));
    EXPECT_EQ(state.document.currentPage, 2);
    EXPECT_FALSE(state.selection.selectedElement);
    EXPECT_EQ(state.style.activeTool, DrawingTool::ruler);
    EXPECT_EQ(host.renderedPages.back(), 2);
}

TEST(EditorDocument, ViewTransformFitsZoomsAndPans) {
    EditorState state = makeEditorState(drawingWith(std::nullopt));
    ViewTransform view = computeViewTransform(state, {1200, 900});
    EXPECT_DOUBLE_EQ(view.scale, 1.0) << "1200 x 900 fallback page";
    EXPECT_DOUBLE_EQ(view.originX, 0);

    // No page size has been loaded here, so the image's size is used. The width decides the fit:
    // 1200 / 2400 is 0.5, while the height alone would allow 1.
    state.document.pageImage = std::make_shared<testing::FakePageImage>(render::Size{2400, 900});
    state.view.zoomScale = 2;
    state.view.panOffset = {10, -20};
    view = computeViewTransform(state, {1200, 900});
    EXPECT_DOUBLE_EQ(view.scale, 1.0);  // fit 0.5 x zoom 2
    // The scaled page is centred in the canvas and then moved by the pan offset, which gives -590
    // across and -20 down.
    EXPECT_DOUBLE_EQ(view.originX, (1200 - 2400) / 2.0 + 10);
    EXPECT_DOUBLE_EQ(view.originY, 0 - 20);
    const PagePoint page{300, 400};
    const PagePoint back = view.toPage(view.toCanvas(page));
    EXPECT_DOUBLE_EQ(back.x, 300);
    EXPECT_DOUBLE_EQ(back.y, 400);

    // The width alone would fit at 0.012, which is raised to 0.1. The zoom of 2 set above still
    // applies after that limit, giving 0.2.
    state.document.pageImage = std::make_shared<testing::FakePageImage>(render::Size{100000, 1});
    EXPECT_DOUBLE_EQ(computeViewTransform(state, {1200, 900}).scale, 0.1 * 2)
        << "fit never below 0.1";
}

}  // namespace
}  // namespace kestrin::editor
