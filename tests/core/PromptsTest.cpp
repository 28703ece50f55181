// The text and scale prompts: what their buttons add, edit and calibrate.
#include <gtest/gtest.h>

#include "FakeEditorHost.h"
#include "editor/EditorDocument.h"
#include "editor/Prompts.h"

namespace kestrin::editor {
namespace {

// Exercises the text and scale prompts on an editor state built from a default drawing record,
// with a fake host that supplies the user id and collects status messages. A test fills
// state.prompts as the interface would, calls a commit, set or cancel function, then reads back
// the annotations, undo stack, scale and prompt flags. GoogleTest builds a new fixture per test,
// so state carries over only between steps and loop passes inside one test; there, leftovers
// matter and some are reset by hand.
class PromptsTest : public ::testing::Test {
protected:
    PromptsTest() : state(makeEditorState(DrawingRecord{})) { host.userId = 7; }

    // Leaves editingTextIndex as it is, so a test can set the index before this call and still
    // commit as an edit.
    void openTextPromptAt(double x, double y, std::string input) {
        state.prompts.pendingTextPt = {x, y};
        state.prompts.textPromptInput = std::move(input);
        state.prompts.showTextPrompt = true;
    }

    testing::FakeEditorHost host;
    EditorState state;
};

TEST_F(PromptsTest, AddingATextUsesTheTrimmedInputAndTheCurrentStyle) {
    state.style.drawColorHex = "#34c759";
    // Shape filling is switched on to show that it does not reach the text, which is still
    // expected with a white background and no border.
    state.style.fillShape = true;
    state.style.lineWidthPx = 6;
    openTextPromptAt(120, 80, " \n Riser A \t");
    commitTextPrompt(state, host, false);

    // Stops the test if nothing was added, because the next line reads element 0.
    ASSERT_EQ(activePageAnnotations(state).texts.size(), 1u);
    const TextAnnotation text = activePageAnnotations(state).texts[0];
    EXPECT_EQ(text.text, "Riser A");
    EXPECT_EQ(text.x, 120);
    EXPECT_EQ(text.y, 80);
    EXPECT_EQ(text.color, "#34c759");
    EXPECT_EQ(text.borderColor, "#34c759");
    EXPECT_EQ(text.bgColor, "#ffffff");
    EXPECT_FALSE(text.hasBorder);
    // The line width is stored as the border width even though the text has no border.
    EXPECT_EQ(text.borderWidth, 6);
    EXPECT_EQ(text.fontSize, 16);
    EXPECT_EQ(text.userId, 7);
    EXPECT_FALSE(state.style.textHasBorder);
    EXPECT_EQ(state.selection.selectedElement, (SelectedElementRef{ElementKind::text, 0}));
    EXPECT_EQ(state.selection.selectionManipMode, SelectionManipMode::move);
    EXPECT_FALSE(state.prompts.showTextPrompt);
    // Adding the text and selecting it together cost one undo step.
    EXPECT_EQ(state.document.undoStack.size(), 1u);
}

TEST_F(PromptsTest, EditingChangesTextAndColoursOnly) {
    openTextPromptAt(10, 10, "Old");
    // No editing index is set yet, so this commit adds the text that the second one edits as index
    // 0.
    commitTextPrompt(state, host, true);
    state.style.drawColorHex = "#007aff";
    state.prompts.editingTextIndex = 0;
    state.prompts.textPromptInput = "New";
    commitTextPrompt(state, host, true);
    const auto texts = activePageAnnotations(state).texts;
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "New");
    EXPECT_EQ(texts[0].color, "#007aff");
    EXPECT_EQ(texts[0].borderColor, "#007aff");
    EXPECT_EQ(texts[0].x, 10);
    // The index must be cleared after an edit, otherwise the next commit would overwrite this text
    // instead of adding one.
    EXPECT_FALSE(state.prompts.editingTextIndex);

    // An index that no longer names a text adds a new one at the pending point.
    state.prompts.editingTextIndex = 5;
    openTextPromptAt(50, 60, "Another");
    commitTextPrompt(state, host, true);
    EXPECT_EQ(activePageAnnotations(state).texts.size(), 2u);
    EXPECT_EQ(activePageAnnotations(state).texts[1].x, 50);
}

TEST_F(PromptsTest, BlankInputAndCancelChangeNothing) {
    // The last input is the UTF-8 form of U+2003, so a trim that knows just ASCII blanks would let
    // it through as a text.
    for (const char* input : {"", "   ", "\n\t", "\xe2\x80\x83"}) {  // em space
        // Set again in each pass, because the commit is expected to clear the index even when the
        // input is blank.
        state.prompts.editingTextIndex = 0;
        openTextPromptAt(1, 1, input);
        commitTextPrompt(state, host, true);
        EXPECT_TRUE(activePageAnnotations(state).texts.empty());
        EXPECT_TRUE(state.document.undoStack.empty());
        EXPECT_FALSE(state.prompts.editingTextIndex);
        EXPECT_FALSE(state.prompts.showTextPrompt);
    }
    state.prompts.editingTextIndex = 0;
    // The input is not blank here, so it is the cancel and not the trimming that keeps the text
    // from being added.
    openTextPromptAt(1, 1, "Text");
    cancelTextPrompt(state);
    EXPECT_TRUE(activePageAnnotations(state).texts.empty());
    EXPECT_TRUE(state.document.undoStack.empty());
    EXPECT_FALSE(state.prompts.editingTextIndex);
    EXPECT_FALSE(state.prompts.showTextPrompt);
}

TEST_F(PromptsTest, SetScaleReadsADecimalCommaAndReportsTheRatio) {
    beginScaleCalibration(state);
    EXPECT_EQ(state.style.activeTool, DrawingTool::ruler);
    EXPECT_TRUE(state.prompts.isCalibratingScale);
    // The ratio is page units per metre: 500 / 2.5 = 200. One unit is then 1000 mm / 200 = 5.00
    // mm, as the message says.
    state.prompts.pendingScalePxDist = 500;
    state.prompts.scaleMetersInput = "2,5";
    state.prompts.showScalePrompt = true;
    setScaleFromPrompt(state, host);
    EXPECT_EQ(state.document.scaleRatio, 200.0);
    ASSERT_EQ(host.statusMessages.size(), 1u);
    EXPECT_EQ(host.statusMessages[0], "Scale set: 1 page unit = 5.00 mm");
    EXPECT_FALSE(state.prompts.isCalibratingScale);
    EXPECT_FALSE(state.prompts.showScalePrompt);
    EXPECT_EQ(state.prompts.scaleMetersInput, "2,5") << "the field keeps its text";
    // A page unit far below a millimetre keeps three digits that say something.
    state.prompts.pendingScalePxDist = 500;
    // 500 / 0.000025 gives 20,000,000 units per metre, so a unit is 0.00005 mm. Two fixed decimals
    // would show 0.00; three significant digits give 0.0000500.
    state.prompts.scaleMetersInput = "0.000025";
    setScaleFromPrompt(state, host);
    EXPECT_EQ(host.statusMessages.back(), "Scale set: 1 page unit = 0.0000500 mm");
}

TEST_F(PromptsTest, AScaleThatIsNoLengthIsRefusedInWordsAndThePromptStays) {
    // Besides zero, negatives and plain words, the list has a number with a unit after it, one
    // with two commas, and 1e-320, which is positive but so small that 500 divided by it overflows
    // a double.
    for (const char* input : {"0", "-5", "abc", "2.5 m", "", "1e-320", "1,5,0"}) {
        SCOPED_TRACE(input);
        // Reset in each pass, since the valid length at the end of the previous one left 250 here.
        // An unchanged 40 shows that the refusal did not touch the scale.
        state.document.scaleRatio = 40.0;
        beginScaleCalibration(state);
        calibrationRulerDrawn(state, host, 500);
        // Goes through typeScaleInput instead of writing the field, because typing is also what
        // clears an earlier refusal.
        typeScaleInput(state, input);
        setScaleFromPrompt(state, host);
        EXPECT_EQ(state.document.scaleRatio, 40.0);
        EXPECT_TRUE(state.prompts.showScalePrompt);
        EXPECT_TRUE(state.prompts.isCalibratingScale);
        EXPECT_EQ(state.prompts.scalePromptError, "Enter a length greater than 0 metres");
        // Typing again takes the refusal away; a length then sets the scale.
        typeScaleInput(state, "2");
        EXPECT_EQ(state.prompts.scalePromptError, "");
        setScaleFromPrompt(state, host);
        // 500 page units over 2 metres.
        EXPECT_EQ(state.document.scaleRatio, 250.0);
        EXPECT_FALSE(state.prompts.showScalePrompt);
        EXPECT_FALSE(state.prompts.isCalibratingScale);
    }
    // Cancel leaves calibration and forgets the refusal.
    beginScaleCalibration(state);
    calibrationRulerDrawn(state, host, 500);
    typeScaleInput(state, "0");
    // Produces a refusal first, so that the cancel has an error text to forget.
    setScaleFromPrompt(state, host);
    cancelScalePrompt(state);
    EXPECT_FALSE(state.prompts.isCalibratingScale);
    EXPECT_FALSE(state.prompts.showScalePrompt);
    EXPECT_EQ(state.prompts.scalePromptError, "");
}

TEST_F(PromptsTest, ACalibrationRulerShorterThanTwoPageUnitsSaysSoAndCalibrationGoesOn) {
    struct Case {
        double length;
        bool asks;
    };
    // The limit is inclusive: 1.99 is too short, while exactly 2 opens the prompt.
    for (const Case c : {Case{0, false}, Case{1.99, false}, Case{2, true}, Case{480, true}}) {
        SCOPED_TRACE(c.length);
        host.statusMessages.clear();
        beginScaleCalibration(state);
        // The case of length 2 leaves the prompt open; hiding it here makes the check for 480
        // prove that this ruler opened it.
        state.prompts.showScalePrompt = false;
        calibrationRulerDrawn(state, host, c.length);
        EXPECT_EQ(state.prompts.showScalePrompt, c.asks);
        // Holds in both branches: after a ruler that is too short the user can draw again without
        // restarting calibration.
        EXPECT_TRUE(state.prompts.isCalibratingScale);
        if (c.asks) {
            EXPECT_EQ(state.prompts.pendingScalePxDist, c.length);
            EXPECT_TRUE(host.statusMessages.empty());
        } else {
            EXPECT_EQ(host.statusMessages,
                      std::vector<std::string>{
                          "The calibration line is too short: drag it along a distance you know."});
        }
    }
}

}  // namespace
}  // namespace kestrin::editor
