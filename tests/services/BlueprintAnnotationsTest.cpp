// Markups another program put into a blueprint (PDF annotations: comments, ink, stamps) are
// drawn wherever the blueprint's page is shown: the canvas's page image and its finer tiles,
// the list's picture and the flattened export. Each is held against poppler's rendering of
// the same page: what poppler draws must not be blank in ours.
#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>
#include <cstdlib>
#include <functional>
#include <string>

#include "PdfFixtures.h"
#include "TestFiles.h"
#include "services/drawing/PageSource.h"
#include "services/pdf/BlueprintPdfEngine.h"

namespace kestrin::services {
namespace {

int distance(QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
           std::abs(qBlue(a) - qBlue(b));
}

struct AnnotationPixels {
    long drawn = 0;    // pixels poppler's annotations change clearly
    long missing = 0;  // of those, the ones ours shows as the page without its annotations
};

// The pixels poppler's annotations change (its page `with` them against `without` them), and
// how many of them `ours` leaves as the page without annotations shows them. Same sizes.
AnnotationPixels annotationPixels(const QImage& with, const QImage& without, const QImage& ours) {
    AnnotationPixels pixels;
    for (int y = 0; y < with.height(); ++y) {
        for (int x = 0; x < with.width(); ++x) {
            const QRgb annotated = with.pixel(x, y);
            const QRgb plain = without.pixel(x, y);
            if (distance(annotated, plain) < 120) continue;
            ++pixels.drawn;
            const QRgb got = ours.pixel(x, y);
            if (distance(got, plain) < distance(got, annotated)) ++pixels.missing;
        }
    }
    return pixels;
}

QString faultFile(const std::string& name) {
    return QString::fromStdString((testing::corpusDir() / "faults" / name).string());
}

TEST(BlueprintAnnotations, AreDrawnWhereverTheBlueprintsPageIsShown) {
    QTemporaryDir dir;
    // Each way the app shows page 1, as an image of one pixel per PDF point (the page's size
    // in points is twice its PDF size).
    struct Way {
        const char* name;
        std::function<QImage(const QString& file, QSize pdfPoints)> image;
    };
    const Way ways[] = {
        {"canvas page image",
         [](const QString& file, QSize) {
             const auto page = PageSource(file).render(1, 0.5);
             return page ? page->image() : QImage();
         }},
        {"canvas tiles",
         [](const QString& file, QSize pdfPoints) {
             return PageSource(file)
                 .renderTile(1, pdfPoints, QRect(QPoint(), pdfPoints))
                 .value_or(QImage());
         }},
        {"list picture",
         [](const QString& file, QSize pdfPoints) {
             const auto page = PageSource(file).preview(pdfPoints);
             return page ? page->image() : QImage();
         }},
        {"flattened export",
         [&dir](const QString& file, QSize) {
             const auto result = BlueprintPdfEngine::exportAnnotatedPdf(
                 file, QStringLiteral("flat"), {}, std::nullopt, dir.path(),
                 {.form = ExportForm::raster, .density = 0.5});
             if (!result.filePath) return QImage();
             // Its pages are the page image's size in points, twice the PDF's.
             return testing::popplerPage(*result.filePath, 1,
                                         {QStringLiteral("-r"), QStringLiteral("36")}, dir.path());
         }},
    };
    for (const char* name : {"pdfjs__comments.pdf", "pdfjs__inks_basic.pdf", "pdfjs__stamps.pdf"}) {
        SCOPED_TRACE(name);
        const QString file = faultFile(name);
        const QImage poppler =
            testing::popplerPage(file, 1, {QStringLiteral("-r"), QStringLiteral("72")}, dir.path());
        const QImage popplerWithout = testing::popplerPage(
            file, 1,
            {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-hide-annotations")},
            dir.path());
        ASSERT_FALSE(poppler.isNull());
        ASSERT_EQ(popplerWithout.size(), poppler.size());
        for (const Way& way : ways) {
            SCOPED_TRACE(way.name);
            const QImage ours =
                way.image(file, poppler.size()).convertToFormat(QImage::Format_RGB32);
            ASSERT_EQ(ours.size(), poppler.size());
            const AnnotationPixels pixels = annotationPixels(poppler, popplerWithout, ours);
            EXPECT_GT(pixels.drawn, 500) << "poppler draws the annotations";
            EXPECT_LT(pixels.missing, pixels.drawn / 10)
                << pixels.missing << " of " << pixels.drawn;
        }
    }
}

}  // namespace
}  // namespace kestrin::services
