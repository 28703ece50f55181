// Markups painted through QPainter: emoji in colour, text measured as it is drawn.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <future>
#include <string>
#include <vector>

#include "PdfFixtures.h"
#include "model/PinCatalog.h"
#include "services/drawing/QtGraphicsContext.h"
#include "services/drawing/TextRuns.h"
#include "services/pdf/BlueprintPdfEngine.h"

namespace kestrin::services {
namespace {

// A new QImage holds undefined pixels, and inkedFraction counts whatever is not near white, so the
// fill is what makes its results mean anything.
QImage whiteImage(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

TEST(QtDrawing, EveryCatalogueSymbolDrawsAndMostInColour) {
    int colourful = 0;
    int total = 0;
    for (const auto& category : PinCatalog::categories()) {
        for (const auto& item : category.items) {
            SCOPED_TRACE(item.name);
            QImage image = whiteImage({120, 120});
            {
                // The painter must be gone before the pixels are read, hence the block.
                QPainter painter(&image);
                QtGraphicsContext context(painter);
                PageAnnotations page;
                PinAnnotation pin;
                pin.x = 60;
                pin.y = 80;
                pin.baseType = item.name;
                pin.scale = 2;
                page.pins.push_back(pin);
                BlueprintPdfEngine::drawAnnotationsInCGContext(context, page, std::nullopt);
            }
            // A square of 44 pixels centred on the pin's point, well inside the 120 x 120 image.
            // Of its 1936 pixels, 5 percent is 96.8, so 97 must be inked.
            const QRect symbol(60 - 22, 80 - 22, 44, 44);
            EXPECT_GT(testing::inkedFraction(image, symbol), 0.05) << "blank symbol";
            if (testing::colouredFraction(image, symbol) > 0.05) ++colourful;
            ++total;
        }
    }
    // A symbol added to the catalogue or taken out changes this number, and the limit of 18 below
    // should then be looked at again.
    EXPECT_EQ(total, 28);
    // Some symbols are grey by design (wrench, cabinet, slider); a font fallback to outline
    // glyphs would leave none in colour.
    EXPECT_GE(colourful, 18) << "symbols come out in colour, not as outlines";
}

TEST(QtDrawing, EmojiClustersAreSplitFromText) {
    const auto runs =
        splitTextRuns(QString::fromUtf8("Riser \xf0\x9f\x94\xa5\xf0\x9f\x94\xa5 A"
                                        "\xe2\x9c\x8f\xef\xb8\x8f"));
    // Two emoji side by side stay separate runs, and spaces stay with the text. This has to stop
    // the test on failure, as the lines below index the runs.
    ASSERT_EQ(runs.size(), 5u);
    EXPECT_EQ(runs[0].text, QStringLiteral("Riser "));
    EXPECT_TRUE(runs[1].isEmoji);
    EXPECT_TRUE(runs[2].isEmoji);
    EXPECT_EQ(runs[3].text, QStringLiteral(" A"));
    EXPECT_TRUE(runs[4].isEmoji) << "pencil with its variation selector";
    // Unicode gives digits the Emoji property, and the second string is a letter outside ASCII, so
    // neither sign alone may make a cluster an emoji.
    EXPECT_FALSE(isEmojiCluster(QStringLiteral("7")));
    EXPECT_FALSE(isEmojiCluster(QString::fromUtf8("\xc3\xa9")));
}

TEST(QtDrawing, TextMeasuresScaleWithTheSizeAndStackLines) {
    const QtTextMetrics metrics;
    const render::Font small{10, render::FontWeight::bold};
    const render::Font large{40, render::FontWeight::bold};
    const auto a = metrics.measureText("Fix Needed", small);
    const auto b = metrics.measureText("Fix Needed", large);
    EXPECT_GT(a.width, 30);
    // The sizes are 10 and 40, so everything must grow exactly fourfold; widths rounded to whole
    // pixels could miss this tolerance.
    EXPECT_NEAR(b.width, 4 * a.width, 0.01);
    EXPECT_NEAR(b.height, 4 * a.height, 0.01);
    const auto two = metrics.measureText("A\nB", small);
    // Lines stack at their plain height, with no extra gap between them.
    EXPECT_NEAR(two.height, 2 * metrics.measureText("A", small).height, 0.01);
    EXPECT_LT(metrics.measureText("i", small).width, metrics.measureText("W", small).width);
    const auto regular = metrics.measureText("Fix Needed", {10, render::FontWeight::regular});
    EXPECT_LT(regular.width, a.width) << "bold is wider";
}

TEST(QtDrawing, TextIsDrawnWhereItIsMeasured) {
    QImage image = whiteImage({300, 100});
    const render::Font font{30, render::FontWeight::bold};
    render::Size size;
    {
        QPainter painter(&image);
        QtGraphicsContext context(painter);
        // Measured by the context that also draws, with the same font, so the box and the ink can
        // be compared.
        size = context.measureText("HHHH", font);
        context.drawText("HHHH", {20, 20}, font, render::Color::black(), std::nullopt);
    }
    // Ink inside the measured box, none to its right or below.
    EXPECT_GT(testing::inkedFraction(image, QRect(20, 20, int(size.width), int(size.height))), 0.1);
    // Starts 2 pixels past the box to leave room for soft edges. inkedFraction gives 0 for a
    // region outside the image as well, so the check has force only while the text is narrower
    // than 278 pixels.
    EXPECT_EQ(testing::inkedFraction(image, QRect(int(20 + size.width + 2), 0, 60, 100)), 0);
    EXPECT_EQ(testing::inkedFraction(image, QRect(0, int(20 + size.height + 2), 300, 20)), 0);
}

}  // namespace
}  // namespace kestrin::services

namespace kestrin::services {
namespace {

// Labels shaped on one thread and drawn on others at the same time, at scales none has drawn
// yet: each thread draws with text of its own shaping, as a font engine must not be used by
// two threads at once.
TEST(QtDrawing, ThreadsDrawTheSameLabelsAtOnce) {
    // Captures nothing: each call has an image, painter and context of its own, so only what lies
    // beneath them is shared between threads.
    const auto drawLabels = [](int rounds) {
        QImage image(600, 400, QImage::Format_ARGB32_Premultiplied);
        for (int round = 0; round < rounds; ++round) {
            image.fill(Qt::white);
            QPainter painter(&image);
            QtGraphicsContext cg(painter);
            // A new scale each round, from 0.5 up to 2.403 in the twelfth. The painter is new as
            // well, so scales do not multiply up.
            cg.scale(0.5 + round * 0.173, 0.5 + round * 0.173);
            for (int i = 0; i < 600; ++i) {
                // Labels i and i + 300 have the same text and, 300 being even, the same weight:
                // 300 different labels, each drawn twice a round, in 30 columns and 20 rows.
                cg.drawText("Riser " + std::to_string(i % 300),
                            {double(i % 30 * 20), double(i / 30 * 8)},
                            {8, i % 2 ? render::FontWeight::bold : render::FontWeight::regular},
                            render::Color::black(), std::nullopt);
            }
        }
        return image;
    };
    // One round covers only the scale 0.5, so the other eleven are new to all threads when they
    // start.
    drawLabels(1);  // shaped here first
    std::vector<std::future<QImage>> others;
    for (int thread = 0; thread < 3; ++thread) {
        // Without this policy the work could be put off until get() and run one after another.
        others.push_back(std::async(std::launch::async, drawLabels, 12));
    }
    const QImage here = drawLabels(12);
    // Each round starts with a fill, so the images compared show the last round only; the earlier
    // ones are there for the load.
    for (auto& other : others) EXPECT_EQ(other.get(), here);
}

}  // namespace
}  // namespace kestrin::services
