/*
 * Draws the editor's document and turns mouse, touch, wheel, touchpad and Space key input into
 * calls on the controller. Mouse and touch share one drag, told apart by dragTouchId_, while
 * panning and pinching keep their own flags. Those flags also tell the painting whether the view
 * is moving, so they must be cleared however a gesture ends. The controller's signals ask for a
 * repaint, and changes in the canvas's place are collected until polishing and then reported once.
 */
#include "app/editor/EditorCanvasItem.h"

#include <QEventPoint>
#include <QKeyEvent>
#include <QLineF>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QQuickWindow>
#include <QScreen>
#include <QSet>
#include <QTouchEvent>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "app/editor/RevisionLayerPainter.h"
#include "editor/Gestures.h"

namespace kestrin::app {
namespace {

// How long after a wheel step the view still counts as moving.
constexpr int kWheelSettleMs = 200;

double distance(QPointF a, QPointF b) {
    return std::hypot(a.x() - b.x(), a.y() - b.y());
}

}  // namespace

EditorCanvasItem::EditorCanvasItem(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAcceptedMouseButtons(Qt::LeftButton | Qt::MiddleButton | Qt::RightButton);
    setAcceptTouchEvents(true);
    setAcceptHoverEvents(true);
    setOpaquePainting(false);
    // Each wheel step starts the timer again, so it fires once, after the last step, and the
    // repaint then shows the view at rest.
    wheelSettle_.setSingleShot(true);
    wheelSettle_.setInterval(kWheelSettleMs);
    connect(&wheelSettle_, &QTimer::timeout, this, [this] { update(); });
    // An item made with its parent is in its window before itemChange can hear of it.
    if (window()) window()->installEventFilter(this);
}

// Either controller may be null. Gestures under way are dropped without an end being reported to
// the old controller.
void EditorCanvasItem::setController(DrawingEditorController* controller) {
    if (controller == controller_) return;
    if (controller_) disconnect(controller_, nullptr, this, nullptr);
    controller_ = controller;
    dragging_ = false;
    pinching_ = false;
    nativePinching_ = false;
    layers_.clear();
    if (controller_) {
        connect(controller_, &DrawingEditorController::editorChanged, this, [this] { update(); });
        connect(controller_, &DrawingEditorController::revisionChanged, this, [this] { update(); });
        // An empty rectangle makes the next updatePolish() report the canvas's real place in the
        // scene to the new controller.
        shownRect_ = QRectF();
        controller_->canvasMoved(QRectF(), QRectF(QPointF(0, 0), size()));
        polish();
    }
    update();
    emit controllerChanged();
}

void EditorCanvasItem::paint(QPainter* painter) {
    if (!controller_) return;
    const double ratio = window() != nullptr ? window()->effectiveDevicePixelRatio() : 1.0;
    // The revision layer is painted after the document, so it lies on top.
    layers_.paint(*painter, controller_->state(), {width(), height()}, ratio, viewInMotion());
    paintRevisionLayer(*painter, controller_->state(), {width(), height()},
                       controller_->revisionLayer());
}

// A drag that moves the view counts as motion, as do pinches, pans and recent wheel steps. Drags
// that draw or move markups don't.
bool EditorCanvasItem::viewInMotion() const {
    if (pinching_ || nativePinching_ || panning_ || wheelSettle_.isActive()) return true;
    if (!dragging_ || !controller_) return false;
    const editor::EditorState& state = controller_->state();
    // With Select, a drag from empty space draws a rubber band: only Pan moves the view.
    return state.style.activeTool == DrawingTool::pan && !state.selection.selectedElement &&
           !state.gesture.longPressTriggered;
}

void EditorCanvasItem::beginDrag(QPointF position) {
    dragging_ = true;
    dragStart_ = position;
    dragLast_ = position;
    // The press itself is reported as a drag of no length, so the controller knows the start
    // before any movement.
    if (controller_) controller_->dragChanged(dragStart_, position, canvasSize(), dragToggles_);
}

void EditorCanvasItem::moveDrag(QPointF position) {
    dragLast_ = position;
    if (controller_) controller_->dragChanged(dragStart_, position, canvasSize(), dragToggles_);
}

// Ends a drag of mouse or finger and, if it hardly moved, reports a tap as well. Only the distance
// from start to end counts, so a long drag that returns to its start is also a tap.
void EditorCanvasItem::endDrag(QPointF position) {
    dragging_ = false;
    dragTouchId_ = -1;
    if (controller_) controller_->dragEnded(dragStart_, position, canvasSize(), dragToggles_);
    if (controller_ && !dragToggles_ && QLineF(dragStart_, position).length() <= editor::kDragSlop)
        controller_->canvasTapped(position);
    // Cleared last, since both the drag's end and the tap test read it.
    dragToggles_ = false;
}

void EditorCanvasItem::endPinch() {
    pinching_ = false;
    if (controller_) controller_->pinchEnded();
}

void EditorCanvasItem::abandonGestures() {
    // The editor has no cancelled drag: ending it where the finger was leaves the editor ready
    // for the next one (a drag left open would swallow the next drag's first movement).
    if (dragging_) endDrag(dragLast_);
    if (pinching_) endPinch();
}

void EditorCanvasItem::mousePressEvent(QMouseEvent* event) {
    // One gesture at a time: a second button pressed during a drag or pan is ignored.
    if (!controller_ || dragging_ || panning_) {
        event->ignore();
        return;
    }
    if (event->button() == Qt::RightButton) {
        emit contextMenuRequested(event->position());
        event->accept();
        return;
    }
    const bool pans =
        event->button() == Qt::MiddleButton || (event->button() == Qt::LeftButton && spaceHeld_);
    if (!pans && event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    // Keeps an enclosing item, such as a Flickable, from taking over the mouse during the drag.
    setKeepMouseGrab(true);
    if (pans) {
        panning_ = true;
        panLast_ = event->position();
    } else {
        // -1 marks a drag of the mouse; a touch drag holds the finger's id. The move, release and
        // ungrab handlers check it so that they don't touch a finger's drag.
        dragTouchId_ = -1;
        // Read at the press and kept for the whole drag, so letting go of Shift or Ctrl midway
        // changes nothing.
        dragToggles_ = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier);
        beginDrag(event->position());
    }
    event->accept();
}

void EditorCanvasItem::mouseMoveEvent(QMouseEvent* event) {
    if (controller_) controller_->setPointer(event->position());
    if (panning_) {
        // panBy() takes the movement since the last event, not since the press.
        const QPointF delta = event->position() - panLast_;
        panLast_ = event->position();
        if (controller_ && !delta.isNull()) controller_->panBy(delta);
    } else if (dragging_ && dragTouchId_ == -1) {
        moveDrag(event->position());
    }
    event->accept();
}

void EditorCanvasItem::mouseReleaseEvent(QMouseEvent* event) {
    // A pan lasts until neither the left nor the middle button is down.
    if (panning_ && !(event->buttons() & (Qt::LeftButton | Qt::MiddleButton))) {
        panning_ = false;
        setKeepMouseGrab(false);
        update();
    } else if (dragging_ && dragTouchId_ == -1 && event->button() == Qt::LeftButton) {
        endDrag(event->position());
        setKeepMouseGrab(false);
    }
    event->accept();
}

// The release that follows a double-click finds no drag running, so it does not end one twice.
void EditorCanvasItem::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !controller_) {
        event->ignore();
        return;
    }
    // The second press began a drag; it ends here, and the double-click opens a text.
    if (dragging_ && dragTouchId_ == -1) endDrag(event->position());
    setKeepMouseGrab(false);
    controller_->doubleClicked(event->position());
    event->accept();
}

void EditorCanvasItem::hoverMoveEvent(QHoverEvent* event) {
    if (controller_) controller_->setPointer(event->position());
}

// paste() goes to the pointer when its place is known, so the place is cleared once the pointer
// leaves the canvas.
void EditorCanvasItem::hoverLeaveEvent(QHoverEvent*) {
    if (controller_) controller_->setPointer(std::nullopt);
}

// Another item took the mouse and no release will come. After a normal release the drag is over
// already and only the grab is cleared. The last known position stands in for the missing one.
void EditorCanvasItem::mouseUngrabEvent() {
    if (dragging_ && dragTouchId_ == -1) endDrag(dragLast_);
    if (panning_) {
        panning_ = false;
        update();
    }
    setKeepMouseGrab(false);
}

// Works in a fixed order: positions first, then the drag, then the pinch, and lifted fingers are
// forgotten last. Drag and pinch can run side by side, the dragging finger being one of the two.
void EditorCanvasItem::touchEvent(QTouchEvent* event) {
    if (!controller_) {
        event->ignore();
        return;
    }
    if (event->type() == QEvent::TouchCancel) {
        fingers_.clear();
        abandonGestures();
        setKeepTouchGrab(false);
        event->accept();
        return;
    }
    const QList<QEventPoint>& points = event->points();

    // Where each finger is: a finger that did not move may be reported without its position.
    for (const QEventPoint& point : points) {
        if (point.state() != QEventPoint::Stationary) fingers_[point.id()] = point.position();
    }

    // The drag follows one finger, the first that touched while no drag ran.
    for (const QEventPoint& point : points) {
        if (dragging_ && point.id() == dragTouchId_) {
            // When the dragging finger lifts, fingers already down don't take over; only a new
            // press begins the next drag.
            if (point.state() == QEventPoint::Released) {
                endDrag(point.position());
            } else if (point.state() == QEventPoint::Updated) {
                moveDrag(point.position());
            }
        } else if (!dragging_ && point.state() == QEventPoint::Pressed) {
            dragTouchId_ = point.id();
            beginDrag(point.position());
        }
    }

    // The pinch: the scale is the distance of two fingers over their distance when it began.
    QSet<int> lifted;
    for (const QEventPoint& point : points) {
        if (point.state() == QEventPoint::Released) lifted.insert(point.id());
    }
    // A lifted finger stays in fingers_ until the end of the event, so both tests are needed.
    const auto down = [&](int id) { return fingers_.contains(id) && !lifted.contains(id); };
    if (pinching_) {
        // The pinch ends when either of its fingers lifts. If two others are still down, they can
        // begin a new one at the next touch event.
        if (!down(pinchIds_[0]) || !down(pinchIds_[1])) {
            endPinch();
        } else {
            const double spread = distance(fingers_[pinchIds_[0]], fingers_[pinchIds_[1]]);
            // Fingers that began 200 apart and are now 300 apart give 1.5, measured from the start
            // of the pinch rather than from the last event.
            if (spread > 0) controller_->pinchChanged(spread / pinchStartDistance_);
        }
    } else {
        QList<int> ids;
        for (auto it = fingers_.cbegin(); it != fingers_.cend(); ++it) {
            if (down(it.key())) ids.append(it.key());
        }
        // Sorted so that the two lowest ids are taken, whatever order the container gives.
        std::sort(ids.begin(), ids.end());
        const double spread = ids.size() >= 2 ? distance(fingers_[ids[0]], fingers_[ids[1]]) : 0;
        // Two fingers on the same spot don't start a pinch, as their distance is the divisor
        // later.
        if (spread > 0) {
            pinching_ = true;
            pinchIds_[0] = ids[0];
            pinchIds_[1] = ids[1];
            pinchStartDistance_ = spread;
        }
    }
    for (const int id : lifted) fingers_.remove(id);

    setKeepTouchGrab(dragging_ || pinching_);
    event->accept();
}

void EditorCanvasItem::touchUngrabEvent() {
    fingers_.clear();
    abandonGestures();
    setKeepTouchGrab(false);
}

void EditorCanvasItem::wheelEvent(QWheelEvent* event) {
    if (!controller_) {
        event->ignore();
        return;
    }
    event->accept();
    const QPoint angle = event->angleDelta();
    // One wheel notch is 120 units, so 120 zooms by kWheelNotchZoom, 60 by its square root and
    // -120 by its inverse. A wheel reported sideways zooms as well.
    if (event->modifiers() & Qt::ControlModifier) {
        const int steps = angle.y() != 0 ? angle.y() : angle.x();
        if (steps == 0) return;
        wheelSettle_.start();
        controller_->zoomAbout(event->position(), std::pow(kWheelNotchZoom, steps / 120.0));
        return;
    }
    // A touchpad reports pixels, a mouse wheel notches; the page follows the fingers.
    QPointF delta = !event->pixelDelta().isNull() ? QPointF(event->pixelDelta())
                                                  : QPointF(angle) / 120.0 * kWheelNotchPan;
    // Shift turns a vertical scroll sideways, unless the event already moves sideways.
    if ((event->modifiers() & Qt::ShiftModifier) && delta.x() == 0) {
        delta = QPointF(delta.y(), 0);
    }
    if (delta.isNull()) return;
    // Started before the pan, so a repaint it causes already counts as motion.
    wheelSettle_.start();
    controller_->panBy(delta);
}

// Only native touchpad gestures are handled here; other events go on to the base class.
bool EditorCanvasItem::event(QEvent* event) {
    if (event->type() != QEvent::NativeGesture || !controller_) {
        return QQuickPaintedItem::event(event);
    }
    auto* gesture = static_cast<QNativeGestureEvent*>(event);
    switch (gesture->gestureType()) {
        case Qt::BeginNativeGesture:
            nativePinching_ = true;
            break;
        case Qt::ZoomNativeGesture:
            // Set again here in case a zoom arrives without a begin.
            nativePinching_ = true;
            // The value is the change since the last event: 0.1 zooms by 1.1, -0.1 by 0.9. Values
            // of -1 or less, or not finite, give no usable factor and are skipped.
            if (const double step = 1 + gesture->value(); std::isfinite(step) && step > 0) {
                controller_->zoomAbout(gesture->position(), step);
            }
            break;
        case Qt::EndNativeGesture:
            if (nativePinching_) {
                nativePinching_ = false;
                update();
            }
            break;
        default:
            return QQuickPaintedItem::event(event);
    }
    event->accept();
    return true;
}

}  // namespace kestrin::app

namespace kestrin::app {

void EditorCanvasItem::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    // Bars that appear or close move and resize the canvas; once the layout has settled, the
    // page is put back where it was on screen.
    if (newGeometry.size() != oldGeometry.size()) polish();
}

// Runs after polish() was asked for, before the next frame. It passes on the screen's resolution
// first, then any change of the canvas's place or size in the scene.
void EditorCanvasItem::updatePolish() {
    if (controller_ && window()) {
        controller_->setCanvasPixelRatio(window()->effectiveDevicePixelRatio());
        if (const QScreen* screen = window()->screen()) {
            // Physical dots are turned into the units of the scene: 192 dots per inch at a ratio
            // of 2 make 96 points.
            controller_->setScreenPointsPerInch(screen->physicalDotsPerInch() /
                                                window()->effectiveDevicePixelRatio());
        }
    }
    const QRectF now = mapRectToScene(QRectF(QPointF(0, 0), size()));
    // Without a controller shownRect_ stays as it was, so no move is marked as reported that
    // nobody heard of.
    if (now == shownRect_ || !controller_) return;
    controller_->canvasMoved(shownRect_, now);
    shownRect_ = now;
}

void EditorCanvasItem::itemChange(ItemChange change, const ItemChangeData& value) {
    // A new pixel ratio must reach the controller even if the canvas's size stays the same.
    if (change == ItemDevicePixelRatioHasChanged) polish();
    if (change == ItemSceneChange) {
        if (window()) window()->removeEventFilter(this);
        if (value.window) value.window->installEventFilter(this);
        // The release of Space may not reach this item after a change of window.
        spaceHeld_ = false;
    }
    QQuickPaintedItem::itemChange(change, value);
}

// Watches the window's keys, so that holding Space turns a left drag into a pan even when the
// canvas doesn't have the focus.
bool EditorCanvasItem::eventFilter(QObject* watched, QEvent* event) {
    const auto type = event->type();
    if (type == QEvent::KeyPress || type == QEvent::KeyRelease) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Space belongs to a text field that has the keys, and to nothing while the canvas
        // is hidden.
        const QQuickItem* focus = window() ? window()->activeFocusItem() : nullptr;
        // Compared by class name, which also covers types derived from these two.
        const bool typing =
            focus && (focus->inherits("QQuickTextInput") || focus->inherits("QQuickTextEdit"));
        if (key->key() == Qt::Key_Space && !typing && isVisible()) {
            // A held key repeats presses and releases; only the real ones count. The repeats are
            // still swallowed, so a focused button doesn't react to them.
            if (!key->isAutoRepeat()) spaceHeld_ = type == QEvent::KeyPress;
            return true;
        }
    } else if (type == QEvent::FocusOut || type == QEvent::WindowDeactivate) {
        // Once the window loses the keys the release goes elsewhere; a flag left set would make
        // later left drags pan.
        spaceHeld_ = false;
    }
    return QQuickPaintedItem::eventFilter(watched, event);
}

}  // namespace kestrin::app
