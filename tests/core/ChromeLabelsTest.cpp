// The control texts that follow the editor state.
#include <gtest/gtest.h>

#include "editor/ChromeLabels.h"
#include "editor/EditorDocument.h"

namespace kestrin::editor {
namespace {

// Sets fields of a fresh editor state by hand and compares the text of each control with what that
// state should show. The first test flips the style and chrome flags and then calls the label
// functions that take a plain value. The second drives the text prompt through its editing index.
// The comparisons are exact, so a changed arrow, box or space fails here.
TEST(ChromeLabelsTest, TogglesShowTheirState) {
    EditorState state = makeEditorState(DrawingRecord{});
    EXPECT_EQ(continuousLineLabel(state), "☐ Continuous line");
    EXPECT_EQ(toolsButtonLabel(state), "Tools ▲");
    EXPECT_EQ(focusButtonLabel(state), "⛶");
    state.style.continuousLineMode = true;
    state.chrome.showBottomToolsMenu = true;
    state.chrome.isFocusMode = true;
    EXPECT_EQ(continuousLineLabel(state), "☑ Continuous line");
    EXPECT_EQ(toolsButtonLabel(state), "Tools ▼");
    EXPECT_EQ(focusButtonLabel(state), "✕");

    EXPECT_EQ(fillMenuLabel(true), "Fill (On)");
    EXPECT_EQ(fillMenuLabel(false), "Fill (Off)");
    EXPECT_EQ(borderMenuLabel(true), "Border (On)");
    EXPECT_EQ(borderMenuLabel(false), "Border (Off)");
    EXPECT_EQ(widthButtonLabel(0), "0px ▼");
    EXPECT_EQ(widthButtonLabel(10), "10px ▼");
    EXPECT_EQ(toolButtonLabel(DrawingTool::rect), "⬜ Square");
    EXPECT_EQ(saveOnDeviceButtonLabel(Platform::desktop), "💾 Save");
    EXPECT_EQ(saveOnDeviceButtonLabel(Platform::iOS), "💾 iPhone");
    EXPECT_EQ(saveOnDeviceButtonLabel(), "💾 Save") << "this build runs on a desktop";
}

TEST(ChromeLabelsTest, TextPromptSaysAddForANewTextAndSaveForAnEditedOne) {
    EditorState state = makeEditorState(DrawingRecord{});
    EXPECT_EQ(textPromptTitle(state), "Add Text Label");
    EXPECT_EQ(textPromptCommitLabel(state, true), "Add (With Border)");
    EXPECT_EQ(textPromptCommitLabel(state, false), "Add (No Border)");
    // Index 0 is the first text on the page, so it has to count as an edit. Code that took zero
    // for "no index" would go on saying Add here.
    state.prompts.editingTextIndex = 0;
    EXPECT_EQ(textPromptTitle(state), "Edit Text Label");
    EXPECT_EQ(textPromptCommitLabel(state, true), "Save (With Border)");
    EXPECT_EQ(textPromptCommitLabel(state, false), "Save (No Border)");
}

}  // namespace
}  // namespace kestrin::editor
