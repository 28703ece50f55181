// Texts on a desktop: Enter or a double-click opens the selected text in place with its own
// style; the wrap width is kept with it; a long text wraps instead of running off the page.
#include <gtest/gtest.h>

#include "FakeEditorHost.h"
#include "MarkupBuilders.h"
#include "editor/EditorCommand.h"
#include "editor/EditorDocument.h"
#include "editor/Selection.h"
#include "editor/TextEditing.h"
#include "render/MarkupBoxes.h"

namespace kestrin::editor {
namespace {

namespace cmd = command;

// Drives in-place text editing through editor commands, starting from a page with one text and one
// line. The constructor stores that page, run() applies a command and passes on its result, and
// text() reads the text back from the page. A test selects, opens, types or sets a width, and
// commits; until the commit the input sits in state.prompts. GoogleTest builds a new fixture for
// each test, so no edit carries over.
class TextEditingTest : public ::testing::Test {
protected:
    TextEditingTest() : state(makeEditorState(DrawingRecord{})) {
        PageAnnotations p;
        p.texts = {testing::label("Riser", 16, 100, 100)};
        p.texts[0].color = "#007aff";
        p.texts[0].hasBorder = false;
        p.shapes = {testing::line(0, 0, 50, 50)};
        storePage(state, p);
    }
    bool run(const EditorCommand& c) { return apply(state, host, c); }
    TextAnnotation text() const { return activePageAnnotations(state).texts[0]; }

    testing::FakeEditorHost host;
    EditorState state;
};

TEST_F(TextEditingTest, EnterOpensTheOneSelectedTextInPlaceWithItsOwnStyle) {
    EXPECT_FALSE(run(cmd::EditSelectedText{})) << "nothing selected";
    selectElements(state, {{ElementKind::text, 0}, {ElementKind::shape, 0}});
    EXPECT_FALSE(run(cmd::EditSelectedText{})) << "a selection of many";
    // Replaces the pair selected above, which leaves exactly one text to open.
    selectElements(state, {{ElementKind::text, 0}});
    ASSERT_TRUE(run(cmd::EditSelectedText{}));
    EXPECT_TRUE(editsTextInPlace(state));
    EXPECT_EQ(state.prompts.textPromptInput, "Riser");
    run(cmd::TypeText{"Riser A\nLevel 2"});
    run(cmd::SetTextWrapWidth{10});
    // A width of 10 is raised to the minimum, not refused.
    EXPECT_EQ(state.prompts.textWrapWidth, kMinWrapWidth);
    run(cmd::SetTextWrapWidth{200});
    ASSERT_TRUE(run(cmd::CommitTextInPlace{}));
    EXPECT_EQ(text().text, "Riser A\nLevel 2");
    EXPECT_EQ(text().color, "#007aff") << "its colour, not the last one chosen";
    EXPECT_FALSE(text().hasBorder);
    EXPECT_EQ(text().wrapWidth, 200);
    // Typing and both width changes make a single undo step.
    EXPECT_EQ(state.document.undoStack.size(), 1u);
    EXPECT_FALSE(run(cmd::CommitTextInPlace{})) << "nothing open";
}

TEST_F(TextEditingTest, ALongTextWrapsAtTheDefaultWidth) {
    selectElements(state, {{ElementKind::text, 0}});
    ASSERT_TRUE(run(cmd::EditSelectedText{}));
    std::string words;
    // Makes 500 × 6 = 3000 characters with no width set, so the commit has to supply the default.
    for (int i = 0; i < 500; ++i) words += "cable ";
    run(cmd::TypeText{words});
    run(cmd::CommitTextInPlace{});
    EXPECT_EQ(text().wrapWidth, kDefaultWrapWidth);
    EXPECT_LE(render::textBox(text(), host.measurer).width, kDefaultWrapWidth + 40);

    // A short one without a width stays as it is.
    run(cmd::EditSelectedText{});
    run(cmd::TypeText{"Riser"});
    // Clears the width the long text left behind; the commit adds none to a text this short.
    run(cmd::SetTextWrapWidth{std::nullopt});
    run(cmd::CommitTextInPlace{});
    EXPECT_FALSE(text().wrapWidth);
}

}  // namespace
}  // namespace kestrin::editor
