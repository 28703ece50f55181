// The canvas: what it draws for each markup, the preview of the shape being drawn, and the
// selection outline.
#include <gtest/gtest.h>

#include <algorithm>

#include "MarkupBuilders.h"
#include "RecordingContext.h"
#include "canvas/CanvasRenderer.h"
#include "editor/EditorDocument.h"

namespace kestrin::canvas {
using render::RecordingContext;
namespace {

using editor::EditorState;

using testing::shape;

// Counts calls by their recorded name alone, so a test can compare totals without depending on
// arguments or order.
std::size_t count(const RecordingContext& cg, std::string_view name) {
    return cg.callsNamed(name).size();
}

class CanvasRendererTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so the state begins from an empty record and
    // no markup or selection carries over.
    CanvasRendererTest() : state(editor::makeEditorState(DrawingRecord{})) {}

    // Records into a new context on each call, so the counts of one drawing never include those of
    // an earlier one. The state is read as it stands, which lets a test change a field and draw
    // again.
    RecordingContext draw() {
        RecordingContext cg;
        drawCanvas(cg, state, {600, 450});
        // These are EXPECT checks because the ASSERT macros need a function that returns void. The
        // final depth alone would miss an imbalance that is made up for later, so both are checked
        // on every drawing.
        EXPECT_EQ(cg.depth(), 0);
        EXPECT_FALSE(cg.everUnbalanced());
        return cg;
    }

    EditorState state;
};

TEST_F(CanvasRendererTest, WithoutAPageImageMarkupsSitOnA1200By900Page) {
    PageAnnotations page;
    page.shapes = {shape("rect", 10, 10, 110, 60)};
    editor::storePage(state, page);
    const RecordingContext cg = draw();
    const auto scales = cg.callsNamed("scale");
    // An ASSERT, because front() on an empty list would be undefined behaviour.
    ASSERT_FALSE(scales.empty());
    // 600 / 1200 and 450 / 900 both give 0.5, so width and height agree on the factor.
    EXPECT_DOUBLE_EQ(scales.front().numbers[0], 0.5);  // 600 x 450 canvas
    EXPECT_EQ(count(cg, "drawImage"), 0u);
    EXPECT_EQ(count(cg, "strokeRect"), 1u);
}

TEST_F(CanvasRendererTest, ShapesWithoutEnoughPointsOrOfUnknownTypeDrawNothing) {
    ShapeAnnotation pen = shape("pen", 0, 0, 0, 0);
    // One point gives the pen no segment to draw, and the two points of the polygon below enclose
    // no area.
    pen.points = std::vector<Point2D>{{1, 1}};
    ShapeAnnotation polygon = shape("polygon", 0, 0, 0, 0);
    polygon.points = std::vector<Point2D>{{1, 1}, {5, 5}};
    PageAnnotations page;
    page.shapes = {pen, polygon, shape("hexagon", 0, 0, 50, 50)};
    editor::storePage(state, page);
    const RecordingContext cg = draw();
    // The counts are unsigned, so a sum of zero means that each of the three is zero.
    EXPECT_EQ(count(cg, "strokePath") + count(cg, "fillPath") + count(cg, "strokeRect"), 0u);
}

TEST_F(CanvasRendererTest, ASelectedTextLosesItsBorderAndIsOutlinedByMode) {
    TextAnnotation text;
    text.x = 100;
    text.y = 100;
    text.text = "Riser";
    PageAnnotations page;
    page.texts = {text};
    editor::storePage(state, page);

    // The baseline has nothing selected, so the one rounded rectangle can only be the border.
    RecordingContext plain = draw();
    EXPECT_EQ(count(plain, "strokeRoundedRect"), 1u) << "the border";

    // The 0 is the index in the page's texts. The count stays at one after selecting, so it cannot
    // tell border from outline; the dash patterns below do that.
    state.selection.selectedElement = editor::SelectedElementRef{editor::ElementKind::text, 0};
    RecordingContext moving = draw();
    // Only the selection outline remains, solid in move mode.
    EXPECT_EQ(count(moving, "strokeRoundedRect"), 1u);
    const auto dashes = moving.callsNamed("setLineDash");
    // A pattern of two or more numbers counts as dashed. all_of also holds for an empty list, so a
    // drawing that never sets a dash passes as solid.
    EXPECT_TRUE(std::all_of(dashes.begin(), dashes.end(), [](const render::RecordedCall& c) {
        return c.numbers.size() <= 1;
    })) << moving.transcript();

    // Only the mode changes here and the selection stays, so any difference in the dashes comes
    // from the mode.
    state.selection.selectionManipMode = SelectionManipMode::resize;
    const RecordingContext resizing = draw();
    const auto dashed = resizing.callsNamed("setLineDash");
    // Unlike all_of, any_of is false for an empty list, so at least one real dash pattern must
    // have been set.
    EXPECT_TRUE(std::any_of(dashed.begin(), dashed.end(),
                            [](const render::RecordedCall& c) { return c.numbers.size() >= 2; }));
}

TEST_F(CanvasRendererTest, PinsWithoutACaptionShowOnlyTheirSymbol) {
    PinAnnotation pin;
    pin.x = 300;
    pin.y = 300;
    pin.type = "";
    PageAnnotations page;
    page.pins = {pin};
    editor::storePage(state, page);
    // With an empty type the symbol is the only text. Once the type is set and the page stored
    // again, the caption adds a second.
    EXPECT_EQ(count(draw(), "drawText"), 1u);
    pin.type = "SD-1";
    page.pins = {pin};
    editor::storePage(state, page);
    EXPECT_EQ(count(draw(), "drawText"), 2u);
}

// A hidden layer draws nothing; the other layers draw as before.
TEST_F(CanvasRendererTest, HiddenLayersDrawNothing) {
    PinAnnotation smoke;
    smoke.baseType = "Smoke Detector";
    smoke.type = "";
    // The copy keeps the empty type, so neither pin has a caption and each accounts for exactly
    // one text.
    PinAnnotation socket = smoke;
    socket.baseType = "Power Socket";
    PageAnnotations page;
    page.shapes = {shape("rect", 10, 10, 110, 60)};
    page.pins = {smoke, socket};
    editor::storePage(state, page);
    EXPECT_EQ(count(draw(), "strokeRect"), 1u);
    EXPECT_EQ(count(draw(), "drawText"), 2u);

    // The layer is worked out from the markup itself, so the test names none. The two pins must
    // fall on different layers, as hiding the smoke detector's leaves the socket's symbol.
    state.view.layers.setShown(render::layerOf(page.shapes[0]), false);
    state.view.layers.setShown(render::layerOf(smoke), false);
    EXPECT_EQ(count(draw(), "strokeRect"), 0u);
    EXPECT_EQ(count(draw(), "drawText"), 1u) << "only the socket's symbol";
}

// A turned view turns the page and every markup together, once, about the page: texts and the
// selection outline no longer turn back.
TEST_F(CanvasRendererTest, TheTurnedViewTurnsThePageAndEveryMarkupTogether) {
    TextAnnotation text;
    text.text = "T";
    PinAnnotation pin;
    PageAnnotations page;
    page.texts = {text};
    page.pins = {pin};
    page.shapes = {shape("rect", 0, 0, 10, 10)};
    editor::storePage(state, page);
    state.view.rotationAngle = 90;
    // The selection gives the overlay an outline to draw, and the overlay's rotation is one of the
    // two expected below.
    state.selection.selectedElement = editor::SelectedElementRef{editor::ElementKind::pin, 0};
    const RecordingContext cg = draw();
    const auto rotations = cg.callsNamed("rotate");
    ASSERT_EQ(rotations.size(), 2u) << cg.transcript();  // the markups' run and the overlay
    // The state holds degrees and the context receives radians, so 90 becomes pi / 2; the
    // tolerance allows for rounding in the conversion.
    for (const auto& r : rotations) EXPECT_NEAR(r.numbers[0], M_PI / 2, 1e-12);
}

TEST_F(CanvasRendererTest, DrawingALineThatClosesAChainPreviewsThePolygon) {
    PageAnnotations page;
    // The lines meet at (200, 0) and leave a chain open between (0, 0) and (200, 200).
    page.shapes = {shape("line", 0, 0, 200, 0), shape("line", 200, 0, 200, 200)};
    editor::storePage(state, page);
    state.style.activeTool = DrawingTool::line;
    state.style.fillShape = true;
    state.gesture.dragStartCanvasPt = editor::PagePoint{200, 200};
    // The drag runs from one open end to (5, 5), about 7.1 units from the other end at (0, 0). The
    // chain closes although the points do not coincide.
    state.gesture.dragCurrentCanvasPt = editor::PagePoint{5, 5};
    const RecordingContext cg = draw();
    EXPECT_EQ(count(cg, "closePath"), 1u);
    EXPECT_EQ(count(cg, "fillAndStrokePath"), 1u) << "the polygon, filled and outlined";

    // (400, 300) is far from both open ends, so the same drag previews as a plain line, even with
    // filling still on.
    state.gesture.dragCurrentCanvasPt = editor::PagePoint{400, 300};
    const RecordingContext line = draw();
    EXPECT_EQ(count(line, "closePath"), 0u);
    EXPECT_EQ(count(line, "strokePath"), 3u) << "two lines and the preview";
}

// The canvas draws markups with the export's painter: rulers carry their length, in metres
// once the drawing has a scale, and a pin's caption sits on a plate of its colour.
TEST_F(CanvasRendererTest, RulersReadTheirLengthAndPinsShowTheirColourAsInTheExport) {
    PageAnnotations page;
    // 123.9 shows how each label handles fractions: pixels are cut to 123, not rounded to 124,
    // while 123.9 / 50 = 2.478 is rounded to 2.48 m.
    page.shapes = {shape("ruler", 0, 0, 123.9, 0)};
    PinAnnotation pin;
    pin.type = "Smoke Detector 1";
    pin.color = "#007aff";
    page.pins = {pin};
    editor::storePage(state, page);
    struct Case {
        std::optional<double> scale;
        const char* label;
    };
    for (const auto& c : {Case{std::nullopt, "123 px"}, Case{50.0, "2.48 m"}}) {
        state.document.scaleRatio = c.scale;
        const auto texts = draw().callsNamed("drawText");
        // The indexes below rely on this order: the ruler's label is recorded before the pin's
        // symbol, and the symbol before its caption.
        ASSERT_EQ(texts.size(), 3u);  // the ruler's label, the pin's symbol and caption
        EXPECT_EQ(texts[0].text, c.label);
        // The colour #007aff appears as fractions of 255: 0x00 is 0, 0x7a is 122 / 255 = 0.4784
        // and 0xff is 1.
        EXPECT_NE(texts[2].line.find("on 0 0.4784 1 0.85"), std::string::npos) << texts[2].line;
    }
}

TEST_F(CanvasRendererTest, NonFiniteCoordinatesDrawWithoutCrashing) {
    // Mixes NaN, infinity and finite values near the limit of a double, about 1.8e308, where
    // merely doubling a coordinate overflows to infinity.
    ShapeAnnotation bad = shape("rect", std::nan(""), 1e308, -1e308, INFINITY);
    PinAnnotation pin;
    pin.x = std::nan("");
    TextAnnotation text;
    text.y = INFINITY;
    PageAnnotations page;
    page.shapes = {bad};
    page.pins = {pin};
    page.texts = {text};
    editor::storePage(state, page);
    // Each kind is selected in turn so that the selection outline also meets the bad values. The
    // result is dropped, leaving the balance checks inside draw() as the only assertions.
    for (const editor::ElementKind kind :
         {editor::ElementKind::shape, editor::ElementKind::pin, editor::ElementKind::text}) {
        state.selection.selectedElement = editor::SelectedElementRef{kind, 0};
        draw();
    }
}

}  // namespace
}  // namespace kestrin::canvas
