// The export's markups as standard PDF annotations, judged by readers nobody here wrote:
// PyMuPDF and pdf.js list each with its subtype, rectangle, colour, author and contents;
// poppler and mupdf draw the page as they draw the flattened export; qpdf finds nothing wrong;
// the scale is the page's measurement viewport; and an export of an export holds each markup
// once, under the name it had.
#include <gtest/gtest.h>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "PdfFixtures.h"
#include "render/MarkupBoxes.h"
#include "services/drawing/QtTextMetrics.h"
#include "services/pdf/BlueprintPdfEngine.h"

namespace kestrin::services {
namespace {

// Exports one page of sample markups to PDF and compares what independent programs make of it with
// values worked out here. The fixture builds the markups and author names, exported() writes the
// PDF, and expected() lists the annotations in the order they should appear: shapes, texts, then
// pins. For the listing test, judged() runs an outside reader, listedIn() turns its JSON into
// records and expectListed() compares them by position. The other tests compare rendered pixels
// with a flattened export, and annotation names across repeated exports. Python, node, qpdf,
// poppler and mutool must be installed.
constexpr double kPageWidth = 420;  // points; the page image is twice as large
// Also the origin for turning page units, which run down from the top, into PDF user space, which
// runs up from the bottom.
constexpr double kPageHeight = 300;

// Coordinates are page units, two to a point: opposite corners for a box, the two ends for a line.
// No user is set, so the markup is expected under the default author.
ShapeAnnotation shape(const char* type, double x, double y, double x2, double y2,
                      const char* colour) {
    ShapeAnnotation made;
    made.type = type;
    made.x = x;
    made.y = y;
    made.x2 = x2;
    made.y2 = y2;
    made.color = colour;
    return made;
}

// The corner coordinates stay 0 here; the shape's extent has to be taken from its points.
ShapeAnnotation withPoints(const char* type, std::vector<Point2D> points, const char* colour) {
    ShapeAnnotation made = shape(type, 0, 0, 0, 0, colour);
    made.points = std::move(points);
    return made;
}

// What a reader should list for a markup.
struct Expected {
    std::string subtype;
    // The markup's own box in page units (before any line width), or none where only the
    // anchor is known (its caption or label decides the rest).
    std::optional<render::Rect> box;
    // Read only when box is empty; rows with a box leave it at its default.
    render::Point anchor;
    std::string colour;
    std::string author;
    std::string contents;
};

// One annotation as a reader reported it. The colour stays empty when the reader gave none, which
// expectListed treats as a failure.
struct Listed {
    std::string subtype;
    double rect[4];  // llx lly urx ury, user space
    std::optional<std::array<double, 3>> colour;
    std::string author;
    std::string contents;
};

// Keeps the reader's order, because the comparison goes by index. Missing keys become empty
// strings or zeros, so a malformed entry fails in the comparison and not here.
std::vector<Listed> listedIn(const QJsonArray& annotations) {
    std::vector<Listed> listed;
    for (const auto& value : annotations) {
        const QJsonObject object = value.toObject();
        Listed entry;
        entry.subtype = object["subtype"].toString().toStdString();
        const QJsonArray rect = object["rect"].toArray();
        for (int i = 0; i < 4; ++i) entry.rect[i] = rect.at(i).toDouble();
        if (object["color"].isArray()) {
            const QJsonArray colour = object["color"].toArray();
            entry.colour = {colour.at(0).toDouble(), colour.at(1).toDouble(),
                            colour.at(2).toDouble()};
        }
        entry.author = object["author"].toString().toStdString();
        entry.contents = object["contents"].toString().toStdString();
        listed.push_back(entry);
    }
    return listed;
}

// What a judge printed on standard output; fails the test when it did not run.
QByteArray judged(const QString& program, const QStringList& arguments) {
    QProcess judge;
    judge.start(program, arguments);
    // These checks do not stop the function, so a judge that failed returns whatever it printed.
    // Empty output parses to no annotations, and the size check in expectListed then fails.
    EXPECT_TRUE(judge.waitForFinished(120000)) << program.toStdString();
    EXPECT_EQ(judge.exitCode(), 0) << judge.readAllStandardError().toStdString();
    return judge.readAllStandardOutput();
}

QString judgesDir() {
    return QStringLiteral(KESTRIN_JUDGES_DIR);
}

// The colour of "#rrggbb" in 0 to 1.
std::array<double, 3> colourOf(const std::string& hex) {
    // Skips the "#" and reads the rest as one number: "#34c759" gives the bytes 52, 199 and 89, so
    // about 0.204, 0.780 and 0.349.
    const unsigned value = std::stoul(hex.substr(1), nullptr, 16);
    return {((value >> 16) & 255) / 255.0, ((value >> 8) & 255) / 255.0, (value & 255) / 255.0};
}

// The size check must come first, since the loop indexes both lists together. An ASSERT leaves
// only this function; the calling test carries on.
void expectListed(const std::vector<Listed>& listed, const std::vector<Expected>& expected,
                  const char* reader) {
    SCOPED_TRACE(reader);
    ASSERT_EQ(listed.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("annotation " + std::to_string(i) + " " + expected[i].subtype);
        const Listed& got = listed[i];
        const Expected& want = expected[i];
        EXPECT_EQ(got.subtype, want.subtype);
        // Page units are half points, y down from the page's top.
        const auto userX = [](double x) { return x / 2; };
        // The y axis is flipped: the first rectangle's top at 60 becomes 270 and its bottom at 180
        // becomes 210.
        const auto userY = [](double y) { return kPageHeight - y / 2; };
        if (want.box) {
            const render::Rect& box = *want.box;
            EXPECT_NEAR(got.rect[0], userX(box.x), 1.0);
            EXPECT_NEAR(got.rect[2], userX(box.x + box.width), 1.0);
            // The lower edge on the page has the larger y in page units but the smaller one in
            // user space, so it is compared with lly. The tolerance of one point leaves room for
            // the line width.
            EXPECT_NEAR(got.rect[1], userY(box.y + box.height), 1.0);
            EXPECT_NEAR(got.rect[3], userY(box.y), 1.0);
        } else {
            // With only an anchor known, the rectangle just has to contain it: the ruler's (210,
            // 260) must lie inside as (105, 170) in user space.
            EXPECT_LE(got.rect[0], userX(want.anchor.x));
            EXPECT_GE(got.rect[2], userX(want.anchor.x));
            EXPECT_LE(got.rect[1], userY(want.anchor.y));
            EXPECT_GE(got.rect[3], userY(want.anchor.y));
        }
        ASSERT_TRUE(got.colour);
        const auto colour = colourOf(want.colour);
        // One step of an 8-bit channel is about 0.004, so 0.01 absorbs rounding but not a
        // different colour.
        for (int c = 0; c < 3; ++c) EXPECT_NEAR((*got.colour)[c], colour[c], 0.01);
        EXPECT_EQ(got.author, want.author);
        EXPECT_EQ(got.contents, want.contents);
    }
}

// The pixels of `a` that `b` has nowhere within `reach` pixels (each channel within 64),
// among those where the two differ at all.
int pixelsWithoutPartner(const QImage& a, const QImage& b, int reach) {
    int missing = 0;
    const auto near = [](QRgb p, QRgb q) {
        return std::abs(qRed(p) - qRed(q)) <= 64 && std::abs(qGreen(p) - qGreen(q)) <= 64 &&
               std::abs(qBlue(p) - qBlue(q)) <= 64;
    };
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb pixel = a.pixel(x, y);
            // Looks up b without a bounds check, so b must be at least as large as a. With a reach
            // of 0 the search below repeats this one pixel, and the result is simply the number of
            // differing pixels.
            if (near(pixel, b.pixel(x, y))) continue;
            bool found = false;
            for (int dy = -reach; dy <= reach && !found; ++dy) {
                for (int dx = -reach; dx <= reach && !found; ++dx) {
                    const int px = x + dx, py = y + dy;
                    // The window overhangs at the image's edges, so the bounds are tested before
                    // the pixel is read.
                    found = px >= 0 && py >= 0 && px < b.width() && py < b.height() &&
                            near(pixel, b.pixel(px, py));
                }
            }
            if (!found) ++missing;
        }
    }
    return missing;
}

// Gives each test its own folder, blank one-page PDF and set of markups, which a test may change
// before exporting.
class AnnotationExport : public ::testing::Test {
protected:
    void SetUp() override {
        source = dir.filePath(QStringLiteral("plan.pdf"));
        ASSERT_TRUE(
            testing::writeBytes(source, testing::pdfWithPages({{kPageWidth, kPageHeight}})));
        // Pages are numbered from 1, so this is the PDF's only page.
        PageAnnotations& page = pages[1];
        ShapeAnnotation rect = shape("rect", 60, 60, 220, 180, "#34c759");
        rect.fill = true;
        rect.userId = 7;
        // The order matters: expected() and the tests pick shapes by index, such as 2 for the line
        // and 3 for the arrow.
        page.shapes = {rect,
                       shape("circle", 260, 60, 400, 160, "#ff9500"),
                       shape("line", 440, 60, 600, 120, "#af52de"),
                       shape("arrow", 620, 80, 780, 80, "#ff3b30"),
                       shape("ruler", 60, 260, 360, 260, "#007aff"),
                       shape("triangle", 420, 220, 540, 320, "#5856d6"),
                       withPoints("polygon", {{600, 220}, {760, 240}, {700, 330}}, "#ff2d55"),
                       withPoints("pen", {{80, 380}, {140, 450}, {220, 400}}, "#8e8e93")};
        page.shapes[1].userId = 8;
        TextAnnotation note;
        note.x = 300;
        note.y = 420;
        note.text = "Check riser";
        note.color = "#ff3b30";
        page.texts = {note};
        PinAnnotation pin;
        pin.x = 600;
        pin.y = 480;
        pin.type = "SD-07";
        pin.baseType = "Smoke Detector";
        pin.color = "#ff3b30";
        // User 9 is left out of the authors below, so the pin is expected under "User 9" and not
        // under the default author.
        pin.userId = 9;
        page.pins = {pin};
        // Between them the markups cover three cases: a user with a known name, a user without
        // one, and no user at all, which gets the default author.
        options.authors = {{7, "Alex Engineer"}, {8, "Sam Consultant"}};
        options.defaultAuthor = "Robin Export";
    }

    std::vector<Expected> expected() const {
        const PageAnnotations& page = pages.at(1);
        // Takes the corners in any order and widens the box by reach on each side.
        const auto lineBox = [](const ShapeAnnotation& s, double reach) {
            const double left = std::min(s.x, s.x2), top = std::min(s.y, s.y2);
            return render::Rect{left - reach, top - reach, std::abs(s.x2 - s.x) + 2 * reach,
                                std::abs(s.y2 - s.y) + 2 * reach};
        };
        const auto pointsBox = [](const ShapeAnnotation& s) {
            // Starts from an inside-out box, so the first point sets all four edges. The polygon's
            // points give x 600, y 220, width 160 and height 110.
            double left = 1e9, top = 1e9, right = -1e9, bottom = -1e9;
            for (const Point2D& p : *s.points) {
                left = std::min(left, p.x);
                right = std::max(right, p.x);
                top = std::min(top, p.y);
                bottom = std::max(bottom, p.y);
            }
            return render::Rect{left, top, right - left, bottom - top};
        };
        // An arrow's head: strokes of 12 page units at 30 degrees either side of the shaft.
        const double head = 12 * std::sin(M_PI / 6);
        ShapeAnnotation arrow = page.shapes[3];
        render::Rect arrowBox = lineBox(arrow, 0);
        // The arrow is level at y 80, so its head sticks out 6 units above and below, giving y 74
        // and height 12. Its x range needs no change, because the head's strokes run back along
        // the shaft.
        arrowBox.y -= head;
        arrowBox.height += 2 * head;
        // The note's size depends on its font, so its box is computed from text metrics and not
        // written out as numbers.
        QtTextMetrics metrics;
        const render::Rect noteBox = render::textBox(page.texts[0], metrics);
        // The ruler is 300 page units long, which at 50 to a metre reads "6.00 m", and its anchor
        // is its middle, (60 + 360) / 2 = 210.
        return {
            {"Square", lineBox(page.shapes[0], 0), {}, "#34c759", "Alex Engineer", ""},
            {"Circle", lineBox(page.shapes[1], 0), {}, "#ff9500", "Sam Consultant", ""},
            {"Line", lineBox(page.shapes[2], 0), {}, "#af52de", "Robin Export", ""},
            {"Line", arrowBox, {}, "#ff3b30", "Robin Export", ""},
            {"Line", std::nullopt, {210, 260}, "#007aff", "Robin Export", "6.00 m"},
            {"Polygon", lineBox(page.shapes[5], 0), {}, "#5856d6", "Robin Export", ""},
            {"Polygon", pointsBox(page.shapes[6]), {}, "#ff2d55", "Robin Export", ""},
            {"Ink", pointsBox(page.shapes[7]), {}, "#8e8e93", "Robin Export", ""},
            {"FreeText", noteBox, {}, "#ff3b30", "Robin Export", "Check riser"},
            {"Stamp", std::nullopt, {600, 480}, "#ff3b30", "User 9", "SD-07"},
        };
    }

    // Exports the fixture's current markups at 50 page units a metre. A failed export is reported
    // here and gives an empty string, so callers check for that before using the path.
    QString exported(const QString& name, const ExportOptions& with) {
        const ExportResult result =
            BlueprintPdfEngine::exportAnnotatedPdf(source, name, pages, 50.0, dir.path(), with);
        EXPECT_TRUE(result.filePath) << result.error.toStdString();
        return result.filePath.value_or(QString());
    }

    QTemporaryDir dir;
    QString source;
    PageMap pages;
    ExportOptions options;
};

TEST_F(AnnotationExport, PyMuPdfAndPdfJsListEveryMarkupAsItsStandardAnnotation) {
    const QString file = exported(QStringLiteral("plan"), options);
    ASSERT_FALSE(file.isEmpty());

    const QJsonObject fitz =
        QJsonDocument::fromJson(
            judged(QStringLiteral("/usr/bin/python3"),
                   {judgesDir() + QStringLiteral("/fitz-annotations.py"), file}))
            .object();
    expectListed(listedIn(fitz["annotations"].toArray()), expected(), "PyMuPDF");
    // 50 page units a metre: 25 points, 8.82 mm of paper, stand for a metre.
    EXPECT_EQ(fitz["ratios"].toObject()["1"].toString(), QStringLiteral("1:113"));

    // This script prints a bare array, where the PyMuPDF one prints an object that also holds the
    // scale ratios.
    const QJsonArray pdfjs =
        QJsonDocument::fromJson(
            judged(QStringLiteral("node"),
                   {judgesDir() + QStringLiteral("/pdfjs-annotations.mjs"), file}))
            .array();
    expectListed(listedIn(pdfjs), expected(), "pdf.js");

    QProcess check;
    check.start(QStringLiteral("qpdf"), {QStringLiteral("--check"), file});
    ASSERT_TRUE(check.waitForFinished(60000));
    // qpdf exits with a code other than 0 for warnings as well as for errors, so even a damaged
    // but repairable file fails.
    EXPECT_EQ(check.exitCode(), 0) << check.readAllStandardOutput().toStdString();
}

TEST_F(AnnotationExport, PopplerAndMupdfDrawItAsTheFlattenedExport) {
    // Markups that look alike elsewhere share their appearance, each drawn where it is.
    ShapeAnnotation circle = pages[1].shapes[1];
    // All four coordinates move by the same offsets, so the copy keeps its size and differs from
    // the first circle only in place.
    circle.x += 300;
    circle.y += 330;
    circle.x2 += 300;
    circle.y2 += 330;
    pages[1].shapes.push_back(circle);
    PinAnnotation pin = pages[1].pins[0];
    pin.x -= 420;
    pin.y -= 20;
    pages[1].pins.push_back(pin);
    const QString annotated = exported(QStringLiteral("annotated"), options);
    // Only the flattening differs between the two exports, so both should look the same when
    // drawn.
    ExportOptions flat = options;
    flat.flattenMarkups = true;
    const QString flattened = exported(QStringLiteral("flattened"), flat);
    ASSERT_FALSE(annotated.isEmpty() || flattened.isEmpty());

    // Two pixels a point.
    const QStringList resolution{QStringLiteral("-r"), QStringLiteral("144")};
    // At 144 dots an inch the page is 840 by 600 pixels, so one pixel is one page unit.
    const QImage popplerAnnotated = testing::popplerPage(annotated, 1, resolution, dir.path());
    const QImage popplerFlattened = testing::popplerPage(flattened, 1, resolution, dir.path());
    ASSERT_FALSE(popplerAnnotated.isNull());
    const auto mupdf = [&](const QString& pdf) {
        const QString png = dir.filePath(QStringLiteral("mupdf.png"));
        // Both files are drawn to the same PNG. Without this, a failed run would load the picture
        // left by the previous one and the comparison would pass; now it gives a null image.
        QFile::remove(png);
        QProcess::execute(
            QStringLiteral("mutool"),
            {QStringLiteral("draw"), QStringLiteral("-q"), QStringLiteral("-r"),
             QStringLiteral("144"), QStringLiteral("-o"), png, pdf, QStringLiteral("1")});
        return QImage(png).convertToFormat(QImage::Format_RGB32);
    };
    const QImage mupdfAnnotated = mupdf(annotated);
    const QImage mupdfFlattened = mupdf(flattened);
    ASSERT_FALSE(mupdfAnnotated.isNull());

    const QImage blank = testing::popplerPage(source, 1, resolution, dir.path());
    // Counts the pixels where the flattened page differs from the blank plan. The minimum below
    // keeps two exports that both lack their markups from passing as alike.
    const int markupPixels = pixelsWithoutPartner(popplerFlattened, blank, 0);
    ASSERT_GT(markupPixels, 5000) << "the markups are drawn";
    for (const auto& [name, a, b] : {std::tuple{"poppler", popplerAnnotated, popplerFlattened},
                                     std::tuple{"mupdf", mupdfAnnotated, mupdfFlattened}}) {
        SCOPED_TRACE(name);
        ASSERT_EQ(a.size(), b.size());
        // Every markup pixel of either has its like within 2 pixels in the other.
        EXPECT_LE(pixelsWithoutPartner(a, b, 2), markupPixels / 200);
        // Run in both directions, since one pass only finds pixels of its first image that the
        // second lacks. The limit is half a percent of the markup pixels.
        EXPECT_LE(pixelsWithoutPartner(b, a, 2), markupPixels / 200);
    }
}

// Returns the /NM names from the first page in the order of its /Annots array, which the tests
// rely on. With groups given, it also counts the document's optional content groups, its layers.
std::vector<std::string> annotationNames(const QString& file, int* groups = nullptr) {
    QPDF pdf;
    pdf.processFile(file.toLocal8Bit().constData());
    std::vector<std::string> names;
    QPDFObjectHandle annotations =
        QPDFPageDocumentHelper(pdf).getAllPages().at(0).getObjectHandle().getKey("/Annots");
    for (QPDFObjectHandle annotation : annotations.aitems()) {
        names.push_back(annotation.getKey("/NM").getUTF8Value());
    }
    if (groups) {
        *groups = pdf.getRoot().getKey("/OCProperties").getKey("/OCGs").getArrayNItems();
    }
    return names;
}

TEST_F(AnnotationExport, NamesStayTheSameAndAnExportOfAnExportHoldsEachMarkupOnce) {
    // Lands at index 8, after the eight shapes of the fixture. With the note and the pin that
    // makes 11 annotations.
    pages[1].shapes.push_back(pages[1].shapes[2]);  // the same line twice
    const QString first = exported(QStringLiteral("first"), options);
    int groups = 0;
    const std::vector<std::string> names = annotationNames(first, &groups);
    ASSERT_EQ(names.size(), 11u);
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size())
        << "unique on the page";
    // Two identical lines would otherwise have the same name, so the second is expected to carry
    // the first one's name with "-2" added.
    EXPECT_EQ(names[2] + "-2", names[8]);  // the shapes come first

    // Later, with another markup added before them all, each markup keeps its name.
    PageMap later = pages;
    // Shifts each existing shape by one place, which would change the names if they were derived
    // from position.
    later[1].shapes.insert(later[1].shapes.begin(), shape("line", 1, 1, 50, 50, "#000000"));
    const ExportResult again = BlueprintPdfEngine::exportAnnotatedPdf(
        source, QStringLiteral("again"), later, 50.0, dir.path(), options);
    ASSERT_TRUE(again.filePath);
    std::vector<std::string> laterNames = annotationNames(*again.filePath);
    ASSERT_EQ(laterNames.size(), 12u);
    // The first name belongs to the added line and is skipped; the other 11 must match in order.
    EXPECT_EQ(std::vector<std::string>(laterNames.begin() + 1, laterNames.end()), names);

    // The export as the blueprint, with the same markups: nothing doubles, layers included.
    for (int round = 0; round < 3; ++round) {
        // The input already holds these markups as annotations and they are passed in again, so
        // equal names show that none was doubled, dropped or renamed.
        const ExportResult next = BlueprintPdfEngine::exportAnnotatedPdf(
            first, QStringLiteral("round"), pages, 50.0, dir.path(), options);
        ASSERT_TRUE(next.filePath) << next.error.toStdString();
        int nextGroups = 0;
        EXPECT_EQ(annotationNames(*next.filePath, &nextGroups), names);
        EXPECT_EQ(nextGroups, groups);
        // The new export takes the place of the old one, so each round starts from the previous
        // round's result. The old file has to go first, because QFile::rename does not overwrite.
        ASSERT_TRUE(QFile::remove(first) && QFile::rename(*next.filePath, first));
    }
}

}  // namespace
}  // namespace kestrin::services
