// Page images of PDF pages and image files: sizes in points, page choice, bounded memory.
#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdlib>

#include "PdfFixtures.h"
#include "TestFiles.h"
#include "services/drawing/PageSource.h"
#include "services/pdf/BlueprintPdfEngine.h"

namespace kestrin::services {
namespace {

using testing::pdfWithPages;
using testing::writeBytes;

// Each test gets its own temporary directory, deleted with the fixture, so files written by one
// test are never seen by another.
class RenderPageImage : public ::testing::Test {
protected:
    QString path(const QString& name) const { return dir.filePath(name); }

    // The three page sizes all differ, so a test can tell from the size alone which page was
    // rendered. At two points per PDF unit they become 1190 x 1684, 840 x 1190 and 600 x 400.
    QString threePagePdf() {
        const QString file = path("three.pdf");
        writeBytes(file, pdfWithPages({{595, 842}, {420, 595}, {300, 200}}));
        return file;
    }

    QString png(const QString& name, QSize size, QImage::Format format = QImage::Format_RGB32) {
        QImage image(size, format);
        image.fill(Qt::white);
        const QString file = path(name);
        // EXPECT rather than ASSERT, because a fatal gtest assertion needs a function that returns
        // void.
        EXPECT_TRUE(image.save(file, "PNG"));
        return file;
    }

    QTemporaryDir dir;
};

// With no density argument one point gives one pixel, so both sizes are 1190 x 1684 for a 595 x
// 842 page.
TEST_F(RenderPageImage, PdfPagesAreTwiceTheirPointSizeOnWhite) {
    const auto page = BlueprintPdfEngine::renderPageImage(threePagePdf(), 1);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->pointSize(), QSizeF(1190, 1684));
    EXPECT_EQ(page->image().size(), QSize(1190, 1684));
    EXPECT_EQ(page->image().pixelColor(600, 800), QColor(Qt::white));
    // At two pixels per PDF unit, x = 21 lies 10.5 units in from the left edge and y = 842 is half
    // the height, on the frame's left side.
    EXPECT_LT(page->image().pixelColor(21, 842).lightness(), 80) << "the page's frame is drawn";

    // Density 2 doubles the pixels along each side, 1190 to 2380 and 1684 to 3368, while callers
    // that lay things out in points see no change.
    const auto dense = BlueprintPdfEngine::renderPageImage(threePagePdf(), 1, 2.0);
    ASSERT_TRUE(dense);
    EXPECT_EQ(dense->pointSize(), QSizeF(1190, 1684)) << "density changes pixels, not points";
    EXPECT_EQ(dense->image().size(), QSize(2380, 3368));
}

TEST_F(RenderPageImage, PageNumbersAreClampedToTheDocument) {
    const QString pdf = threePagePdf();
    struct Case {
        std::int64_t page;
        QSizeF points;
    };
    // Page numbers start at 1. Anything lower gives the first page and anything past the end gives
    // the last, so 99 yields the 600 x 400 of page 3.
    for (const Case& c : {Case{0, {1190, 1684}}, Case{-5, {1190, 1684}}, Case{2, {840, 1190}},
                          Case{3, {600, 400}}, Case{99, {600, 400}}}) {
        SCOPED_TRACE(c.page);
        const auto page = BlueprintPdfEngine::renderPageImage(pdf, c.page);
        ASSERT_TRUE(page);
        EXPECT_EQ(page->pointSize(), c.points);
    }
    EXPECT_EQ(BlueprintPdfEngine::pageCount(pdf), 3);
}

TEST_F(RenderPageImage, OnlyThePdfExtensionSelectsThePdfPath) {
    // A PDF of 100 x 50 doubles to 200 x 100 points, whereas the 30 x 20 image below keeps its
    // pixel size as points. That difference shows which path a file took.
    const QByteArray pdf = pdfWithPages({{100, 50}});
    writeBytes(path("UPPER.PDF"), pdf);
    const auto upper = BlueprintPdfEngine::renderPageImage(path("UPPER.PDF"), 1);
    ASSERT_TRUE(upper);
    EXPECT_EQ(upper->pointSize(), QSizeF(200, 100));

    // The name has ".pdf" in the middle but ends in ".png", so only the last extension may count.
    const QString image = png("plan.pdf.png", {30, 20});
    QFile::copy(image, path("no-extension"));
    for (const QString& file : {image, path("no-extension")}) {
        SCOPED_TRACE(file.toStdString());
        // An image file counts as a single page, and asking for page 7 still gives that page.
        const auto page = BlueprintPdfEngine::renderPageImage(file, 7);
        ASSERT_TRUE(page);
        EXPECT_EQ(page->pointSize(), QSizeF(30, 20));
        EXPECT_EQ(BlueprintPdfEngine::pageCount(file), 1);
    }

    // A PDF name that holds an image, an empty file, a file that is not there, text bytes.
    QFile::copy(image, path("image-inside.pdf"));
    // A file with the PDF extension has to parse as a PDF: there is no fallback to reading it as
    // an image, and failure is an empty result.
    writeBytes(path("empty.pdf"), {});
    writeBytes(path("empty.png"), {});
    writeBytes(path("text.png"), "not an image");
    for (const QString& file : {path("image-inside.pdf"), path("empty.pdf"), path("empty.png"),
                                path("missing.pdf"), path("missing.png"), path("text.png")}) {
        SCOPED_TRACE(file.toStdString());
        EXPECT_FALSE(BlueprintPdfEngine::renderPageImage(file, 1));
    }
    EXPECT_EQ(BlueprintPdfEngine::pageCount(path("empty.pdf")), 0);
}

TEST_F(RenderPageImage, ZeroSizePagesStillGiveAnImage) {
    // Qt PDF reads an empty page box as a default page size; either way the page has an image.
    for (const QSizeF box : {QSizeF(300, 0), QSizeF(0, 0)}) {
        writeBytes(path("flat.pdf"), pdfWithPages({box}));
        const auto page = BlueprintPdfEngine::renderPageImage(path("flat.pdf"), 1);
        ASSERT_TRUE(page);
        // One point is the least a side may measure, since a side of zero would leave no pixel for
        // the check below to read.
        EXPECT_GE(page->pointSize().height(), 1);
        EXPECT_GE(page->pointSize().width(), 1);
        EXPECT_EQ(page->image().pixelColor(page->image().width() / 2, page->image().height() / 2),
                  QColor(Qt::white));
    }
}

TEST_F(RenderPageImage, HugePagesAndImagesStayWithinThePixelBudget) {
    // 8400 x 8400 pt: 16800 x 16800 points, 282 megapixels at density 1.
    writeBytes(path("huge.pdf"), pdfWithPages({{8400, 8400}}));
    // At density 2 this page would need 33600 x 33600 pixels, over 1.1 gigapixels. The renderer
    // has to lower the pixel density and still report the full size in points.
    const auto page = BlueprintPdfEngine::renderPageImage(path("huge.pdf"), 1, 2.0);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->pointSize(), QSizeF(16800, 16800));
    // The product is taken in double so that an oversized image fails the comparison instead of
    // overflowing int.
    EXPECT_LE(static_cast<double>(page->image().width()) * page->image().height(), kMaxPagePixels);
    // The lower bound catches a renderer that meets the budget by shrinking far more than it needs
    // to.
    EXPECT_GT(page->image().width(), 7000);

    // One bit per pixel keeps the 400 megapixel source at about 50 MB in memory; 32-bit pixels
    // would take 1.6 GB.
    const auto big =
        BlueprintPdfEngine::renderPageImage(png("big.png", {20000, 20000}, QImage::Format_Mono), 1);
    ASSERT_TRUE(big);
    EXPECT_EQ(big->pointSize(), QSizeF(20000, 20000));
    EXPECT_LE(static_cast<double>(big->image().width()) * big->image().height(), kMaxPagePixels);

    const auto tiny = BlueprintPdfEngine::renderPageImage(png("tiny.png", {1, 1}), 1, 3.0);
    ASSERT_TRUE(tiny);
    EXPECT_EQ(tiny->pointSize(), QSizeF(1, 1));
}

TEST_F(RenderPageImage, TransparentImagesSitOnWhite) {
    QImage image(QSize(4, 4), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    image.save(path("clear.png"));
    const auto page = BlueprintPdfEngine::renderPageImage(path("clear.png"), 1);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->image().pixelColor(1, 1), QColor(Qt::white));
}

}  // namespace
}  // namespace kestrin::services

namespace kestrin::services {
namespace {

// A tile of a page draws what the whole page drawn at that size shows in its place (within
// anti-aliasing), so tiles and the page image line up to the pixel.
TEST(RenderPageTile, ATileDrawsWhatTheWholePageShowsThere) {
    const QString plan =
        QString::fromStdString((kestrin::testing::fixturesDir() / "replay" / "plan.pdf").string());
    const PageSource source(plan);
    const auto points = source.pointSize(1);
    ASSERT_TRUE(points);
    // Tiles are addressed in pixels of the whole page at this size. It must equal the size render
    // gives at density 4, or the two pictures would not share a grid; the size assertion below
    // stops the test if they differ.
    const QSize whole(static_cast<int>(points->width() * 4),
                      static_cast<int>(points->height() * 4));
    const auto page = source.render(1, 4.0);
    ASSERT_TRUE(page);
    ASSERT_EQ(page->image().size(), whole);
    // An inner tile, the top left corner, and a smaller tile that ends exactly at the bottom right
    // edge.
    for (const QRect clip : {QRect(768, 512, 256, 256), QRect(0, 0, 256, 256),
                             QRect(whole.width() - 100, whole.height() - 60, 100, 60)}) {
        SCOPED_TRACE(::testing::Message() << clip.x() << "," << clip.y());
        const auto tile = source.renderTile(1, whole, clip);
        ASSERT_TRUE(tile);
        ASSERT_EQ(tile->size(), clip.size());
        const QImage expected = page->image().copy(clip);
        int differing = 0;
        for (int y = 0; y < clip.height(); ++y) {
            for (int x = 0; x < clip.width(); ++x) {
                const QColor a = tile->pixelColor(x, y);
                const QColor b = expected.pixelColor(x, y);
                // The largest difference among the three colour channels, so a shift in one
                // channel is not averaged away.
                const int d =
                    std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                              std::abs(a.blue() - b.blue())});
                if (d > 48) ++differing;
            }
        }
        // One pixel in a hundred may differ strongly: 655 of the 65536 in a full tile, 60 of the
        // 6000 in the corner tile.
        EXPECT_LE(differing, clip.width() * clip.height() / 100);
    }
    // The clip starts 10 pixels before the right edge and reaches 246 past it. It is refused as a
    // whole, not cut down to the part that fits.
    EXPECT_FALSE(source.renderTile(1, whole, QRect(whole.width() - 10, 0, 256, 256)))
        << "a clip beyond the page";
    EXPECT_FALSE(PageSource(plan + ".png").renderTile(1, whole, QRect(0, 0, 8, 8)));
}

}  // namespace
}  // namespace kestrin::services
