// Copy and paste of markups: the clipboard's document reads back as the markups copied, and a
// paste lands at the pointer or a step away, numbering pasted pins after the page's own.
#include <gtest/gtest.h>

#include "FakeEditorHost.h"
#include "MarkupBuilders.h"
#include "editor/EditorDocument.h"
#include "editor/MarkupClipboard.h"
#include "editor/Selection.h"

namespace kestrin::editor {
namespace {

using testing::device;
using testing::label;
using testing::line;

// The number given is the larger of the highest number on the page plus one and the pin count plus
// one. With Camera 1, Outlet 1 and Outlet 2 the highest gives 3 but the three pins give 4, so the
// copy becomes Camera 4.
TEST(MarkupClipboard, PastedPinsTakeTheNextNumbersOfThePage) {
    struct Case {
        const char* what;
        std::vector<std::string> onPage;
        std::string copied;
        std::string pasted;
    };
    const std::vector<Case> cases{
        {"after the page's highest",
         {"Smoke Detector 1", "Smoke Detector 7"},
         "Smoke Detector 2",
         "Smoke Detector 8"},
        {"never below the pin count + 1",
         {"Camera 1", "Outlet 1", "Outlet 2"},
         "Camera 1",
         "Camera 4"},
        {"an empty page", {}, "Camera 12", "Camera 1"},
        {"a caption without a number stays", {"Riser 1"}, "Riser panel", "Riser panel"},
        {"a number that is the whole caption stays", {}, "12", "12"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing::FakeEditorHost host;
        EditorState state = makeEditorState(DrawingRecord{});
        PageAnnotations page;
        // The second argument is the caption, which a pin holds in its type field; that is why the
        // pasted caption is read from type below.
        for (const auto& caption : c.onPage) page.pins.push_back(device("Camera", caption, 5, 5));
        storePage(state, page);
        PageAnnotations copied;
        copied.pins = {device("Camera", c.copied, 100, 100)};
        ASSERT_TRUE(pasteMarkups(state, host, copied, PastePlace{}));
        const PageAnnotations after = activePageAnnotations(state);
        ASSERT_EQ(after.pins.size(), c.onPage.size() + 1);
        EXPECT_EQ(after.pins.back().type, c.pasted);
        // The default place names no pointer position, so the copy moves one step from where it
        // was copied, here from 100.
        EXPECT_EQ(after.pins.back().x, 100 + kPasteStep);
        // A pasted pin goes to the end of the page's list, so its index equals the number of pins
        // there before: with two pins on the page the selection is pin 2.
        EXPECT_EQ(selectedRefs(state),
                  (std::vector<SelectedElementRef>{
                      {ElementKind::pin, static_cast<std::int64_t>(c.onPage.size())}}));
    }
}

TEST(MarkupClipboard, TheDocumentCarriesTheMarkupsAndAPasteCentresOnThePointer) {
    PageAnnotations copied;
    copied.shapes = {line(100, 100, 300, 100)};
    copied.pins = {device("Camera", "Camera 1", 200, 200)};
    copied.texts = {label("Riser\nLevel 2", 16, 150, 300)};
    const auto read = markupsFromClipboard(clipboardDocument(copied));
    // The reader returns an optional; the test has to stop here when it is empty, because the next
    // line dereferences it.
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, copied);
    // The plain text for other programs lists pin captions, then texts with their own line breaks
    // kept, then shapes by their type, each ended by a line break.
    EXPECT_EQ(clipboardText(copied), "Camera 1\nRiser\nLevel 2\nline\n");
    EXPECT_FALSE(markupsFromClipboard("plain words"));
    // A document without markups reads back as nothing, just as foreign text does.
    EXPECT_FALSE(markupsFromClipboard(clipboardDocument({})));

    testing::FakeEditorHost host;
    EditorState state = makeEditorState(DrawingRecord{});
    PageAnnotations pinOnly;
    pinOnly.pins = copied.pins;
    // A lone pin is centred on its own anchor, so it moves from (200, 200) to exactly the
    // pointer's position.
    ASSERT_TRUE(pasteMarkups(state, host, pinOnly, PastePlace{PagePoint{700, 50}, 1}));
    EXPECT_EQ(activePageAnnotations(state).pins[0].x, 700);
    EXPECT_EQ(activePageAnnotations(state).pins[0].y, 50);
    // The whole paste is a single undo step.
    EXPECT_EQ(state.document.undoStack.size(), 1u);
    EXPECT_FALSE(pasteMarkups(state, host, {}, PastePlace{}));
    EXPECT_EQ(state.document.undoStack.size(), 1u) << "nothing pasted, no step";
}

}  // namespace
}  // namespace kestrin::editor
