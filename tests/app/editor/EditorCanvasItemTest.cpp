// The canvas item in a real offscreen Qt Quick window: mouse drags, touches and Ctrl+wheel
// reach the editor as its gestures, in the item's coordinates, and the frame shows the page and
// its markups.
#include <gtest/gtest.h>

#include <QColor>
#include <QDir>
#include <QImage>
#include <QNativeGestureEvent>
#include <QPointingDevice>
#include <QQuickWindow>
#include <QTest>
#include <QWheelEvent>
#include <memory>
#include <set>

#include "EditorTestDrawings.h"
#include "MarkupBuilders.h"
#include "app/editor/EditorCanvasItem.h"
#include "editor/EditorDocument.h"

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

    void wheel(int degreesTimesEight, Qt::KeyboardModifiers modifiers) {
        const QPointF at = inWindow({300, 225});
        QWheelEvent event(at, window->mapToGlobal(at), QPoint(), QPoint(0, degreesTimesEight),
                          Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(window.get(), &event);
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

TEST_F(EditorCanvasItemTest, CtrlWheelZoomsAboutThePageCentreAndAPlainWheelDoesNot) {
    open();
    wheel(120, Qt::NoModifier);
    EXPECT_DOUBLE_EQ(controller.zoomScale(), 1);

    wheel(120, Qt::ControlModifier);
    EXPECT_NEAR(controller.zoomScale(), EditorCanvasItem::kWheelNotchZoom, 1e-9);
    EXPECT_EQ(controller.state().view.lastZoomScale, controller.zoomScale()) << "each step ends";
    wheel(-240, Qt::ControlModifier);
    EXPECT_NEAR(controller.zoomScale(), 1 / EditorCanvasItem::kWheelNotchZoom, 1e-9);
    EXPECT_EQ(controller.state().view.panOffset, (editor::SizeValue{0, 0}));
}

TEST_F(EditorCanvasItemTest, TouchpadPinchZoomsUntilItEnds) {
    open();
    const QPointF at = inWindow({300, 225});
    const auto gesture = [&](Qt::NativeGestureType type, double value) {
        QNativeGestureEvent event(type, QPointingDevice::primaryPointingDevice(), 2, at, at,
                                  window->mapToGlobal(at), value, QPointF(), 1);
        QCoreApplication::sendEvent(window.get(), &event);
    };
    gesture(Qt::BeginNativeGesture, 0);
    gesture(Qt::ZoomNativeGesture, 0.5);
    gesture(Qt::ZoomNativeGesture, 1.0 / 3);
    EXPECT_NEAR(controller.zoomScale(), 2, 1e-9);
    EXPECT_DOUBLE_EQ(controller.state().view.lastZoomScale, 1) << "the pinch still runs";
    gesture(Qt::EndNativeGesture, 0);
    EXPECT_NEAR(controller.state().view.lastZoomScale, 2, 1e-9);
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
