// A page zoomed beyond its image's pixels is drawn from tiles rendered at the screen's
// resolution: at zoom 6 the tiles in view arrive, the canvas draws them over the page image, and
// every markup stays on exactly the pixels it had before they came.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QTest>

#include "EditorTestDrawings.h"
#include "MarkupBuilders.h"
#include "app/editor/DrawingEditorController.h"
#include "canvas/CanvasRenderer.h"
#include "editor/PageTiles.h"
#include "editor/ViewTransform.h"
#include "services/drawing/PageImage.h"
#include "services/drawing/QtGraphicsContext.h"

namespace kestrin::app {
namespace {

constexpr editor::SizeValue kCanvas{1280, 800};

QImage drawn(const editor::EditorState& state) {
    QImage image(static_cast<int>(kCanvas.width), static_cast<int>(kCanvas.height),
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    QPainter painter(&image);
    services::QtGraphicsContext cg(painter);
    canvas::drawCanvas(cg, state, kCanvas);
    return image;
}

// The pixels painted in the markup's own pure red.
std::vector<QPoint> redPixels(const QImage& image) {
    std::vector<QPoint> points;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) == qRgb(255, 0, 0)) points.emplace_back(x, y);
        }
    }
    return points;
}

TEST(SharpZoom, TilesAtZoomSixLandUnderMarkupsThatStayPut) {
    PageMap pages;
    // Beside the frame's top-left corner, where the plan has lines to sharpen.
    ShapeAnnotation line = testing::line(60, 60, 120, 100);
    line.color = "#ff0000";
    line.lineWidth = 6;
    pages[1].shapes = {line};
    DrawingEditorController controller;
    controller.load(testing::planDrawing(pages), 7);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !controller.pageImagePending(); }, 20000));
    controller.canvasMoved({}, QRectF(0, 0, kCanvas.width, kCanvas.height));
    EXPECT_TRUE(controller.state().document.pageTiles.empty()) << "the fitted page is sharp";

    const editor::CanvasPoint corner =
        editor::computeViewTransform(controller.state(), kCanvas).toCanvas({45, 45});
    controller.zoomAbout({corner.x, corner.y}, 6);
    const editor::EditorState& state = controller.state();
    const auto* image = dynamic_cast<const services::PageImage*>(state.document.pageImage.get());
    ASSERT_NE(image, nullptr);
    const editor::ViewTransform view = editor::computeViewTransform(state, kCanvas);
    const int level = editor::tileLevel(view.scale, image->density());
    ASSERT_GE(level, 2);
    const auto inView =
        editor::visibleTiles(view, kCanvas, editor::pageSize(state), level, image->density());
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return state.document.pageTiles.size() == inView.size(); }, 20000));

    editor::EditorState withoutTiles = state;
    withoutTiles.document.pageTiles.clear();
    const QImage before = drawn(withoutTiles);
    const QImage after = drawn(state);
    const auto red = redPixels(after);
    EXPECT_GT(red.size(), 1000u);
    EXPECT_EQ(red, redPixels(before)) << "the line covers the same pixels";
    // The tiles are finer than the page image: the scaled-up image blurs the plan's lines into
    // more shades of grey than the tiles show.
    EXPECT_NE(before, after);
    after.save(QStringLiteral(KESTRIN_TEST_OUTPUT_DIR "/editor-zoom-six-tiles.png"));
    before.save(QStringLiteral(KESTRIN_TEST_OUTPUT_DIR "/editor-zoom-six-image.png"));

    // Back at the fitted view the tiles go.
    controller.fitPage();
    EXPECT_TRUE(controller.state().document.pageTiles.empty());
}

}  // namespace
}  // namespace kestrin::app
