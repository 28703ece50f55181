// The editor's key list: no key does two things, every tool of the docked bar has a key its
// tooltip names, and the keys that act on the drawing rest while a prompt or sheet is up.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "editor/EditorDocument.h"
#include "editor/KeyBindings.h"

namespace kestrin::editor {
namespace {

// Checks the key table, the tooltips and the availability rule against one another. The first test
// walks keyBindings() and dockedTools(); the second keeps one EditorState, changes one flag at a
// time and asks keyActionAvailable again, so a flag must be cleared before the next one is tried.
TEST(KeyBindings, NoKeyDoesTwoThingsAndEveryToolHasOne) {
    std::set<std::string> seen;
    for (const KeyBinding& binding : keyBindings()) {
        ASSERT_FALSE(binding.sequences.empty()) << binding.description;
        for (const std::string_view sequence : binding.sequences) {
            // insert reports false for a sequence already in the set, so a repeat fails whether it
            // comes from another binding or the same one.
            EXPECT_TRUE(seen.insert(std::string(sequence)).second) << sequence;
        }
    }
    const auto tools = dockedTools();
    // The count is pinned, so docking or removing a tool fails here until the number is changed
    // too.
    EXPECT_EQ(tools.size(), 16u) << "every drawing, measuring and editing tool";
    for (const DrawingTool tool : tools) {
        SCOPED_TRACE(std::string(rawValue(tool)));
        const std::string_view key = toolKey(tool);
        ASSERT_EQ(key.size(), 1u) << "one letter, no modifier";
        EXPECT_TRUE(toolTip(tool).ends_with("(" + std::string(key) + ")")) << toolTip(tool);
    }
    EXPECT_EQ(toolTip(DrawingTool::pen), "Pen (B)");
    EXPECT_EQ(calibrateToolTip(), "Calibrate the scale (K)");
    EXPECT_EQ(toolKey(DrawingTool::photo), "F");
    // An empty key also means this tool cannot be docked, as the loop above demands one letter of
    // each docked tool.
    EXPECT_TRUE(toolKey(DrawingTool::editPdfText).empty());
}

TEST(KeyBindings, KeysFollowWhatTheScreenShows) {
    EditorState state = makeEditorState(DrawingRecord{});
    // Captures state by reference and derives the chrome values on each call, so later flag
    // changes are seen.
    const auto available = [&](KeyAction action) {
        return keyActionAvailable(chromeValues(state), action);
    };
    EXPECT_TRUE(available(KeyAction::chooseTool));
    EXPECT_TRUE(available(KeyAction::save));
    EXPECT_FALSE(available(KeyAction::deleteSelection)) << "nothing selected";

    state.prompts.showTextPrompt = true;
    for (const KeyAction action : {KeyAction::chooseTool, KeyAction::undo, KeyAction::zoomIn,
                                   KeyAction::nextPage, KeyAction::save}) {
        EXPECT_FALSE(available(action)) << static_cast<int>(action);
    }
    EXPECT_TRUE(available(KeyAction::dismiss));
    // Cleared so that the refusal below can come only from the sheet.
    state.prompts.showTextPrompt = false;

    state.chrome.showShortcutSheet = true;
    EXPECT_FALSE(available(KeyAction::chooseTool));
    EXPECT_TRUE(available(KeyAction::showShortcuts)) << "the sheet's key closes it too";
    state.chrome.showShortcutSheet = false;

    state.chrome.isFocusMode = true;
    EXPECT_TRUE(available(KeyAction::undo));
    EXPECT_FALSE(available(KeyAction::exportPdf)) << "focus mode hides the header";
}

}  // namespace
}  // namespace kestrin::editor
