// The editor's canvas in Qt Quick: paints the controller's editor state through the layered
// canvas painter and turns input into the editor's gestures. One finger (or the left mouse
// button) is the drag gesture: the press is its first change, every move a change, the release
// its end, all in the item's coordinates (canvas points). Two fingers are the pinch gesture,
// running beside the drag of the first finger. On desktops, the mouse wheel with Ctrl and a
// touchpad pinch zoom about the pointer; the wheel alone pans up and down, with Shift sideways;
// a drag with the middle button, or with the left while Space is held, pans whatever the tool.
//
// Smooth drawing needs every touch point: Qt Quick merges touch moves per frame unless
// QML_NO_TOUCH_COMPRESSION is set in the environment before the application starts, which the
// app's main does. While the view moves (a pan, a pinch, a run of wheel steps) the cached
// layers follow it as pictures; the frame after the motion redraws them sharp.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QHash>
#include <QPointF>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QTimer>

#include "app/editor/DrawingEditorController.h"
#include "app/editor/LayeredCanvasPainter.h"

namespace kestrin::app {

class EditorCanvasItem : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(kestrin::app::DrawingEditorController* controller READ controller WRITE setController
                   NOTIFY controllerChanged)

public:
    // A Ctrl+wheel step of one notch (120 eighths of a degree) zooms by this factor.
    static constexpr double kWheelNotchZoom = 1.189207115;  // 2^(1/4)
    // A wheel notch without Ctrl pans by this many canvas points.
    static constexpr double kWheelNotchPan = 60;

    explicit EditorCanvasItem(QQuickItem* parent = nullptr);

    DrawingEditorController* controller() const { return controller_; }
    void setController(DrawingEditorController* controller);

    void paint(QPainter* painter) override;

    // How many cached layers the last frame drew again (benchmarks and tests).
    std::size_t layersDrawnLastFrame() const { return layers_.runsDrawnLastFrame(); }
    // True while layers are being drawn again off the main thread; the frame after shows them.
    bool layersDrawingInBackground() const { return layers_.drawingInBackground(); }
    void waitForLayers() { layers_.waitForBackground(); }

signals:
    void controllerChanged();
    // A right-click at `at` (canvas points): the screen shows the controller's context menu.
    void contextMenuRequested(QPointF at);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    // A double click opens a photo marker's picture large, or the pin editor on the pin the
    // first click selected.
    void mouseUngrabEvent() override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void hoverMoveEvent(QHoverEvent* event) override;
    void hoverLeaveEvent(QHoverEvent* event) override;
    void touchEvent(QTouchEvent* event) override;
    void touchUngrabEvent() override;
    void wheelEvent(QWheelEvent* event) override;
    bool event(QEvent* event) override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData& value) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void updatePolish() override;

private:
    QSizeF canvasSize() const { return {width(), height()}; }
    bool viewInMotion() const;

    void beginDrag(QPointF position);
    void moveDrag(QPointF position);
    void endDrag(QPointF position);
    // Ends whatever gesture runs when the input is taken away from the item.
    void abandonGestures();
    void endPinch();

    QPointer<DrawingEditorController> controller_;
    // Layers drawn on the worker ask for the frame that shows them.
    LayeredCanvasPainter layers_{[this] {
        QMetaObject::invokeMethod(
            this, [this] { update(); }, Qt::QueuedConnection);
    }};

    bool dragging_ = false;
    QPointF dragStart_;
    QPointF dragLast_;
    int dragTouchId_ = -1;      // the touch point that drives the drag; -1 for the mouse
    bool dragToggles_ = false;  // Shift or Ctrl was held when the mouse drag began

    QHash<int, QPointF> fingers_;  // last known position of each touch point, by id
    bool pinching_ = false;
    int pinchIds_[2] = {-1, -1};
    double pinchStartDistance_ = 0;
    bool nativePinching_ = false;
    QTimer wheelSettle_;  // runs while wheel steps follow one another

    bool spaceHeld_ = false;  // Space is down: a left drag pans
    bool panning_ = false;    // a middle-button or Space drag runs
    QPointF panLast_;
    QRectF shownRect_;  // where on screen the canvas showed its last frame; empty before one
};

}  // namespace kestrin::app
