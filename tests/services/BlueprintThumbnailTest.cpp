// Card pictures of blueprint files: made once, taken from the thumbnails folder while the
// blueprint stays as it was, made again (and the old one removed) once it changes.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <atomic>

#include "PdfFixtures.h"
#include "services/pdf/BlueprintThumbnail.h"

namespace kestrin::services {
namespace {

using testing::inkedFraction;
using testing::pdfWithPages;
using testing::writeBytes;

// Asks blueprintThumbnail for pictures of real files in a temporary folder and judges it by the
// path it returns and the files it leaves. pictureOf passes the blueprint, the thumbnails folder
// and a cancel flag that stays false, and gives no value when no picture can be made. pictures()
// lists that folder, which tells a kept picture from an added or a replaced one.
class BlueprintThumbnail : public ::testing::Test {
protected:
    std::optional<QString> pictureOf(const QString& blueprint) {
        return blueprintThumbnail(blueprint, folder(), notCancelled);
    }
    QString folder() const { return dir.filePath("blueprints/.thumbnails"); }
    QStringList pictures() const { return QDir(folder()).entryList(QDir::Files); }
    // QImage picks the file format from the name's suffix, so "tall.jpg" is written as JPEG and
    // the other names as PNG.
    QString image(const QString& name, QSize size) {
        QImage picture(size, QImage::Format_RGB32);
        picture.fill(Qt::darkBlue);
        const QString file = dir.filePath(name);
        EXPECT_TRUE(picture.save(file));
        return file;
    }

    QTemporaryDir dir;
    const std::atomic<bool> notCancelled{false};
};

TEST_F(BlueprintThumbnail, IsMadeOnceKeptAndMadeAgainWhenTheBlueprintChanges) {
    const QString blueprint = dir.filePath("plan.pdf");
    ASSERT_TRUE(writeBytes(blueprint, pdfWithPages({{842, 595}})));  // A-size landscape

    const auto made = pictureOf(blueprint);
    ASSERT_TRUE(made);
    QImage first(*made);
    EXPECT_EQ(first.size(), QSize(240, 170)) << "the page fitted to 240 pixels";
    EXPECT_GT(inkedFraction(first, first.rect()), 0.01) << "the page's frame is drawn";
    EXPECT_EQ(pictures(), QStringList{QFileInfo(*made).fileName()});

    // Kept: a second request reads the folder and renders nothing. The picture is marked so
    // that a new render would show (keeping its page count, as the pictures made now do).
    QImage marked(first.size(), QImage::Format_RGB32);
    marked.fill(Qt::red);
    marked.setText("Pages", "1");
    ASSERT_TRUE(marked.save(*made, "PNG"));
    EXPECT_EQ(pictureOf(blueprint), made);
    EXPECT_EQ(QImage(*made).pixelColor(5, 5), QColor(Qt::red));

    // The same path, another file: portrait now, written later.
    ASSERT_TRUE(writeBytes(blueprint, pdfWithPages({{595, 842}})));
    QFile file(blueprint);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(5),
                                 QFileDevice::FileModificationTime));
    file.close();
    const auto remade = pictureOf(blueprint);
    ASSERT_TRUE(remade);
    EXPECT_NE(remade, made);
    EXPECT_EQ(QImage(*remade).size(), QSize(170, 240));
    EXPECT_EQ(pictures(), QStringList{QFileInfo(*remade).fileName()})
        << "the picture of the earlier file is removed";
}

TEST_F(BlueprintThumbnail, KeepsThePageCountAndRemakesAnOlderPictureWithoutIt) {
    const QString blueprint = dir.filePath("set.pdf");
    ASSERT_TRUE(writeBytes(blueprint, pdfWithPages({{842, 595}, {842, 595}, {595, 842}})));
    const auto made = pictureOf(blueprint);
    ASSERT_TRUE(made);
    EXPECT_EQ(thumbnailPageCount(*made), 3);

    // A picture an older version made has no count: it is made again, with one.
    QImage older(QImage(*made).size(), QImage::Format_RGB32);
    older.fill(Qt::red);
    ASSERT_TRUE(older.save(*made, "PNG"));
    EXPECT_EQ(thumbnailPageCount(*made), std::nullopt);
    EXPECT_EQ(pictureOf(blueprint), made);
    EXPECT_NE(QImage(*made).pixelColor(5, 5), QColor(Qt::red));
    EXPECT_EQ(thumbnailPageCount(*made), 3);

    // An image is one page.
    const QString photo = dir.filePath("photo.png");
    QImage pixels(60, 40, QImage::Format_RGB32);
    pixels.fill(Qt::darkCyan);
    ASSERT_TRUE(pixels.save(photo, "PNG"));
    const auto picture = pictureOf(photo);
    ASSERT_TRUE(picture);
    EXPECT_EQ(thumbnailPageCount(*picture), 1);
}

TEST_F(BlueprintThumbnail, ImagesAreFittedButNeverEnlargedAndUnreadableFilesGiveNone) {
    struct Case {
        const char* name;
        QSize size;
        QSize picture;
    };
    // 1000x500 shrinks by 0.24 to 240x120 and 300x1200 by 0.2 to 60x240, while 100x50 already fits
    // and keeps its size.
    for (const Case& c :
         {Case{"wide.png", {1000, 500}, {240, 120}}, Case{"tall.jpg", {300, 1200}, {60, 240}},
          Case{"small.png", {100, 50}, {100, 50}}}) {
        SCOPED_TRACE(c.name);
        const auto picture = pictureOf(image(c.name, c.size));
        ASSERT_TRUE(picture);
        EXPECT_EQ(QImage(*picture).size(), c.picture);
    }
    EXPECT_EQ(pictures().size(), 3) << "each blueprint has a picture of its own";

    // The header is that of a PDF, so this file can only be refused for what follows it.
    ASSERT_TRUE(writeBytes(dir.filePath("damaged.pdf"), "%PDF-1.4 nothing else"));
    ASSERT_TRUE(writeBytes(dir.filePath("text.png"), "not an image"));
    for (const QString& unreadable : {dir.filePath("damaged.pdf"), dir.filePath("text.png"),
                                      dir.filePath("missing.pdf"), dir.path()}) {
        SCOPED_TRACE(unreadable.toStdString());
        EXPECT_FALSE(pictureOf(unreadable));
    }
    // Still three: a failed request must not leave a file behind.
    EXPECT_EQ(pictures().size(), 3);
}

}  // namespace
}  // namespace kestrin::services
