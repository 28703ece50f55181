// The canvas item in a real offscreen Qt Quick window: mouse drags, touches, the wheel, a
// touchpad pinch, middle-button and Space drags reach the editor as its gestures, in the item's
// coordinates, and the frame shows the page and its markups.
#include <gtest/gtest.h>

#include <QColor>
#include <QDir>
#include <QImage>
#include <QNativeGestureEvent>
#include <QPointingDevice>
#include <QQuickWindow>
#include <QTest>
#include <QWheelEvent>
#include <cmath>
#include <memory>
#include <set>

#include "EditorTestDrawings.h"
#include "MarkupBuilders.h"
#include "app/editor/EditorCanvasItem.h"
#include "editor/EditorDocument.h"
#include "editor/ViewTransform.h"

namespace kestrin::app {
namespace {

// The editor's screen background, behind the canvas.
const QColor kScreenBackground = QColor::fromRgbF(0.04f, 0.06f, 0.11f);

class EditorCanvasItemTest : public ::testing::Test {
protected:
    // The canvas is 600 x 450 at (40, 30) in the window: the 1200 x 900 page shows at half size,
    // so a page point is twice the item point.
    void SetUp() override {
        window = std::make_unique<QQuickWindow>();
        window->setColor(kScreenBackground);
        window->resize(680, 510);
        canvas = new EditorCanvasItem(window->contentItem());
        canvas->setPosition({40, 30});
        canvas->setSize({600, 450});
        canvas->setController(&controller);
    }

    void open(const PageMap& pages = {}) {
        controller.load(testing::planDrawing(pages), 7);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    // An item point as a window point.
    static QPoint inWindow(QPointF item) { return (item + QPointF(40, 30)).toPoint(); }

    const PageAnnotations& page() const { return editor::activePageView(controller.state()); }

    void wheel(int degreesTimesEight, Qt::KeyboardModifiers modifiers, QPointF item = {300, 225},
               QPoint pixels = {}) {
        const QPointF at = inWindow(item);
        QWheelEvent event(at, window->mapToGlobal(at), pixels, QPoint(0, degreesTimesEight),
                          Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(window.get(), &event);
    }
    // Where a page point shows, in item points.
    editor::CanvasPoint shown(editor::PagePoint p) const {
        return editor::computeViewTransform(controller.state(), {600, 450}).toCanvas(p);
    }
    editor::PagePoint under(QPointF item) const {
        return editor::computeViewTransform(controller.state(), {600, 450})
            .toPage({item.x(), item.y()});
    }

    DrawingEditorController controller;
    std::unique_ptr<QQuickWindow> window;
    EditorCanvasItem* canvas = nullptr;  // owned by the window's content item
};

TEST_F(EditorCanvasItemTest, MouseDragWithTheLineToolDrawsALineInPagePoints) {
    open();
    controller.chooseTool("line");
    QTest::mousePress(window.get(), Qt::LeftButton, {}, inWindow({100, 100}));
    QTest::mouseMove(window.get(), inWindow({200, 150}));
    QTest::mouseMove(window.get(), inWindow({300, 200}));
    QTest::mouseRelease(window.get(), Qt::LeftButton, {}, inWindow({300, 200}));

    ASSERT_EQ(page().shapes.size(), 1u);
    const ShapeAnnotation& line = page().shapes[0];
    EXPECT_EQ(line.type, "line");
    EXPECT_DOUBLE_EQ(line.x, 200);
    EXPECT_DOUBLE_EQ(line.y, 200);
    EXPECT_DOUBLE_EQ(line.x2, 600);
    EXPECT_DOUBLE_EQ(line.y2, 400);
    EXPECT_EQ(line.userId, 7);
    EXPECT_TRUE(controller.hasSelection()) << "the new line is selected";
    EXPECT_FALSE(controller.state().gesture.dragStartCanvasPt) << "the release ended the drag";
}

// The wheel pans (a notch or a touchpad's pixels), Shift turns it sideways, and Ctrl zooms
// about the pointer: the page point under it stays under it.
TEST_F(EditorCanvasItemTest, WheelPansAndCtrlWheelZoomsAboutThePointer) {
    open();
    struct Step {
        const char* name;
        int notches8;
        Qt::KeyboardModifiers modifiers;
        QPoint pixels;
        editor::SizeValue pan;  // the pan's change
    };
    const double notch = EditorCanvasItem::kWheelNotchPan;
    for (const Step& step : std::vector<Step>{
             {"down a notch", -120, Qt::NoModifier, {}, {0, -notch}},
             {"up two notches", 240, Qt::NoModifier, {}, {0, 2 * notch}},
             {"sideways", -120, Qt::ShiftModifier, {}, {-notch, 0}},
             {"touchpad pixels", -120, Qt::NoModifier, {7, -13}, {7, -13}},
         }) {
        SCOPED_TRACE(step.name);
        const editor::SizeValue before = controller.state().view.panOffset;
        wheel(step.notches8, step.modifiers, {300, 225}, step.pixels);
        EXPECT_DOUBLE_EQ(controller.zoomScale(), 1);
        EXPECT_DOUBLE_EQ(controller.state().view.panOffset.width - before.width, step.pan.width);
        EXPECT_DOUBLE_EQ(controller.state().view.panOffset.height - before.height, step.pan.height);
    }

    const QPointF pointer{120, 90};
    const editor::PagePoint target = under(pointer);
    wheel(120, Qt::ControlModifier, pointer);
    EXPECT_NEAR(controller.zoomScale(), EditorCanvasItem::kWheelNotchZoom, 1e-9);
    EXPECT_EQ(controller.state().view.lastZoomScale, controller.zoomScale()) << "each step ends";
    wheel(-360, Qt::ControlModifier, pointer);
    EXPECT_NEAR(controller.zoomScale(), 1 / std::pow(EditorCanvasItem::kWheelNotchZoom, 2), 1e-9);
    EXPECT_NEAR(shown(target).x, pointer.x(), 1e-9);
    EXPECT_NEAR(shown(target).y, pointer.y(), 1e-9);
}

TEST_F(EditorCanvasItemTest, TouchpadPinchZoomsAboutThePointer) {
    open();
    const QPointF item{450, 120};
    const QPointF at = inWindow(item);
    const editor::PagePoint target = under(item);
    const auto gesture = [&](Qt::NativeGestureType type, double value) {
        QNativeGestureEvent event(type, QPointingDevice::primaryPointingDevice(), 2, at, at,
                                  window->mapToGlobal(at), value, QPointF(), 1);
        QCoreApplication::sendEvent(window.get(), &event);
    };
    gesture(Qt::BeginNativeGesture, 0);
    gesture(Qt::ZoomNativeGesture, 0.5);
    gesture(Qt::ZoomNativeGesture, 1.0 / 3);
    gesture(Qt::EndNativeGesture, 0);
    EXPECT_NEAR(controller.zoomScale(), 2, 1e-9);
    EXPECT_NEAR(controller.state().view.lastZoomScale, 2, 1e-9);
    EXPECT_NEAR(shown(target).x, item.x(), 1e-9);
    EXPECT_NEAR(shown(target).y, item.y(), 1e-9);
}

// A middle-button drag, and a left drag while Space is held, pan with the pen tool and draw
// nothing; once Space is up the left drag draws again.
TEST_F(EditorCanvasItemTest, MiddleAndSpaceDragsPanWithAnyTool) {
    open();
    controller.chooseTool("pen");
    const auto dragWith = [&](Qt::MouseButton button) {
        QTest::mousePress(window.get(), button, {}, inWindow({100, 100}));
        QTest::mouseMove(window.get(), inWindow({130, 110}));
        QTest::mouseMove(window.get(), inWindow({160, 140}));
        QTest::mouseRelease(window.get(), button, {}, inWindow({160, 140}));
    };
    dragWith(Qt::MiddleButton);
    EXPECT_EQ(controller.state().view.panOffset, (editor::SizeValue{60, 40}));
    EXPECT_TRUE(page().shapes.empty());

    QTest::keyPress(window.get(), Qt::Key_Space);
    dragWith(Qt::LeftButton);
    EXPECT_EQ(controller.state().view.panOffset, (editor::SizeValue{120, 80}));
    EXPECT_TRUE(page().shapes.empty());
    QTest::keyRelease(window.get(), Qt::Key_Space);

    dragWith(Qt::LeftButton);
    EXPECT_EQ(controller.state().view.panOffset, (editor::SizeValue{120, 80}));
    ASSERT_EQ(page().shapes.size(), 1u) << "the pen draws again";
    EXPECT_EQ(page().shapes[0].type, "pen");
}

TEST_F(EditorCanvasItemTest, TwoFingersPinchWhileOneFingerDraws) {
    open();
    // The test owns the device it creates; Qt only keeps a list of the registered ones.
    const std::unique_ptr<QPointingDevice> touch(QTest::createTouchDevice());
    QPointingDevice* screen = touch.get();
    QTest::touchEvent(window.get(), screen).press(0, inWindow({200, 200}));
    QTest::touchEvent(window.get(), screen).stationary(0).press(1, inWindow({300, 200}));
    QTest::touchEvent(window.get(), screen).stationary(0).move(1, inWindow({400, 200}));
    EXPECT_NEAR(controller.zoomScale(), 2, 1e-9);
    QTest::touchEvent(window.get(), screen).stationary(0).release(1, inWindow({400, 200}));
    EXPECT_NEAR(controller.state().view.lastZoomScale, 2, 1e-9)
        << "lifting a finger ends the pinch";
    QTest::touchEvent(window.get(), screen).release(0, inWindow({200, 200}));
    EXPECT_FALSE(controller.state().gesture.dragStartCanvasPt) << "the last finger ended the drag";

    // One finger with the pin tool: a tap places a pin where it lifts.
    controller.chooseTool("pin");
    QTest::touchEvent(window.get(), screen).press(0, inWindow({150, 120}));
    QTest::touchEvent(window.get(), screen).release(0, inWindow({150, 120}));
    EXPECT_EQ(page().pins.size(), 1u);
}

TEST_F(EditorCanvasItemTest, FrameShowsThePageTheMarkupsAndTheSelection) {
    PageMap pages;
    ShapeAnnotation room = testing::shape("rect", 150, 120, 520, 380);
    room.color = "#007aff";
    room.lineWidth = 6;
    ShapeAnnotation run = testing::shape("arrow", 620, 200, 1000, 200);
    run.lineWidth = 5;
    ShapeAnnotation zone = testing::shape("circle", 700, 450, 1000, 750);
    zone.color = "#34c759";
    zone.fill = true;
    zone.lineWidth = 4;
    pages[1].shapes = {room, run, zone};
    TextAnnotation label;
    label.x = 220;
    label.y = 520;
    label.text = "Riser A";
    label.fontSize = 32;
    label.bgColor = "#ffffff";
    pages[1].texts = {label};
    for (int i = 0; i < 3; ++i) {
        PinAnnotation pin;
        pin.x = 260 + 110 * i;
        pin.y = 700;
        pin.baseType = "Smoke Detector";
        pin.type = "SD " + std::to_string(i + 1);
        pin.scale = 2;
        pages[1].pins.push_back(pin);
    }
    open(pages);
    controller.chooseTool("select");
    // A tap on the room's edge selects it; a second tap steps it to resize.
    for (int i = 0; i < 2; ++i) {
        QTest::mouseClick(window.get(), Qt::LeftButton, {}, inWindow({75, 100}));
    }
    ASSERT_TRUE(controller.hasSelection());
    EXPECT_EQ(controller.selectionManipMode(), "Resize");

    QTest::qWait(50);
    const QImage frame = window->grabWindow();
    ASSERT_FALSE(frame.isNull());
    frame.save(QDir(KESTRIN_TEST_OUTPUT_DIR).filePath("editor-canvas.png"));

    // The page is white paper, the markups and the outline bring their colours.
    std::set<QRgb> colours;
    for (int y = 0; y < frame.height(); y += 2) {
        for (int x = 0; x < frame.width(); x += 2) colours.insert(frame.pixel(x, y) | 0xff000000u);
    }
    EXPECT_GT(colours.size(), 50u);
    EXPECT_EQ(frame.pixel(inWindow({560, 420})), QColor(Qt::white).rgb()) << "page paper";
    EXPECT_EQ(frame.pixel(10, 10), kScreenBackground.rgb()) << "around the canvas";
    const QColor blueEdge = frame.pixelColor(inWindow({75, 130}));
    EXPECT_GT(blueEdge.blue(), 200);
    EXPECT_LT(blueEdge.red(), 60);
}

}  // namespace
}  // namespace kestrin::app
