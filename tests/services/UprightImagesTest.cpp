// Photos of drawings taken sideways: the vector export embeds a JPEG whose EXIF orientation is
// not upright as the canvas shows it (turned or mirrored by its tag), on a page of the upright
// size. Each exported page is rendered by poppler, which knows nothing of EXIF, and compared
// with the canvas's page image.
#include <gtest/gtest.h>

#include <qpdf/QPDF.hh>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPdfDocument>
#include <QTemporaryDir>
#include <functional>

#include "PdfFixtures.h"
#include "TestFiles.h"
#include "services/drawing/PageSource.h"
#include "services/pdf/BlueprintPdfEngine.h"

namespace kestrin::services {
namespace {

// An upright picture whose four quadrants differ, so that each of the eight turns and mirrors
// puts other colours in its corners.
QImage quadrants(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    const QColor colours[] = {QColor(220, 30, 30), QColor(30, 180, 40), QColor(30, 60, 220),
                              QColor(240, 220, 30)};
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            const int quadrant = (y < size.height() / 2 ? 0 : 2) + (x < size.width() / 2 ? 0 : 1);
            image.setPixelColor(x, y, colours[quadrant]);
        }
    }
    return image;
}

// Where stored pixel (x, y) of a w x h image shows once upright, by the EXIF specification's
// table (the row 0 / column 0 sides of each orientation).
QPoint uprightPosition(int orientation, int x, int y, int w, int h) {
    switch (orientation) {
        case 2:
            return {w - 1 - x, y};
        case 3:
            return {w - 1 - x, h - 1 - y};
        case 4:
            return {x, h - 1 - y};
        case 5:
            return {y, x};
        case 6:
            return {h - 1 - y, x};
        case 7:
            return {h - 1 - y, w - 1 - x};
        case 8:
            return {y, w - 1 - x};
        default:
            return {x, y};
    }
}

// A JPEG that a camera held in `orientation` would write of `upright`: the pixels as that
// camera stores them, and an EXIF block whose orientation tag says how to turn them.
QByteArray jpegTaggedWith(const QImage& upright, int orientation) {
    const QSize stored = orientation >= 5 ? upright.size().transposed() : upright.size();
    QImage pixels(stored, QImage::Format_RGB32);
    for (int y = 0; y < stored.height(); ++y) {
        for (int x = 0; x < stored.width(); ++x) {
            pixels.setPixel(
                x, y,
                upright.pixel(uprightPosition(orientation, x, y, stored.width(), stored.height())));
        }
    }
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    pixels.save(&buffer, "JPEG", 95);
    // APP1 "Exif": a big-endian TIFF header and one IFD entry, Orientation (0x0112), a SHORT.
    QByteArray exif = QByteArray::fromHex(
        "FFE10022457869660000"
        "4D4D002A00000008"
        "0001"
        "011200030000000100000000"
        "00000000");
    exif[29] = static_cast<char>(orientation);
    return jpeg.left(2) + exif + jpeg.mid(2);
}

QImage canvasImage(const QString& file) {
    const auto page = PageSource(file).render(1, 1.0);
    return page ? page->image() : QImage();
}

QSizeF exportedPageSize(const QString& pdf) {
    QPdfDocument document;
    if (document.load(pdf) != QPdfDocument::Error::None) return {};
    return document.pagePointSize(0);
}

class UprightImages : public ::testing::Test {
protected:
    QString exported(const QString& source) {
        const auto result = BlueprintPdfEngine::exportAnnotatedPdf(source, QStringLiteral("photo"),
                                                                   {}, std::nullopt, dir.path());
        EXPECT_TRUE(result.filePath) << result.error.toStdString();
        return result.filePath.value_or(QString());
    }

    QTemporaryDir dir;
};

TEST_F(UprightImages, EveryExifOrientationIsEmbeddedAsTheCanvasShowsIt) {
    const QImage upright = quadrants(QSize(96, 64));
    for (int orientation = 1; orientation <= 8; ++orientation) {
        SCOPED_TRACE(orientation);
        const QString source = dir.filePath(QStringLiteral("photo.jpg"));
        const QByteArray jpeg = jpegTaggedWith(upright, orientation);
        ASSERT_TRUE(testing::writeBytes(source, jpeg));
        const QImage canvas = canvasImage(source);
        ASSERT_EQ(canvas.size(), upright.size()) << "the canvas shows the photo upright";
        EXPECT_LT(testing::meanDifference(canvas, upright), 8);

        const QString pdf = exported(source);
        ASSERT_FALSE(pdf.isEmpty());
        EXPECT_EQ(exportedPageSize(pdf), QSizeF(96, 64));
        QFile file(pdf);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_TRUE(file.readAll().contains(jpeg)) << "the JPEG's own bytes, not encoded again";
        const QImage poppler =
            testing::popplerPage(pdf, 1, {QStringLiteral("-r"), QStringLiteral("72")}, dir.path());
        ASSERT_EQ(poppler.size(), upright.size());
        EXPECT_LT(testing::meanDifference(poppler, canvas), 8);
    }
}

// Real camera files, all of one upright view: every one exports as the upright reference does.
TEST_F(UprightImages, SidewaysPhotosOfTheCorpusExportAsTheirUprightView) {
    const auto photo = [](int orientation) {
        return QString::fromStdString((testing::corpusDir() / "faults" /
                                       ("exif__Landscape_" + std::to_string(orientation) + ".jpg"))
                                          .string());
    };
    const QSize small(450, 300);
    const QImage reference =
        canvasImage(photo(1)).scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    ASSERT_FALSE(reference.isNull());
    for (const int orientation : {3, 5, 6, 8}) {
        SCOPED_TRACE(orientation);
        const QImage canvas = canvasImage(photo(orientation))
                                  .scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        EXPECT_LT(testing::meanDifference(canvas, reference), 10);
        const QString pdf = exported(photo(orientation));
        ASSERT_FALSE(pdf.isEmpty());
        EXPECT_EQ(exportedPageSize(pdf), QSizeF(1800, 1200));
        const QImage poppler =
            testing::popplerPage(pdf, 1,
                                 {QStringLiteral("-scale-to-x"), QString::number(small.width()),
                                  QStringLiteral("-scale-to-y"), QString::number(small.height())},
                                 dir.path());
        EXPECT_LT(testing::meanDifference(poppler, canvas), 10);
    }
}

}  // namespace
}  // namespace kestrin::services
