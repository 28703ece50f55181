// The demo blueprints as the app downloads them, who may download them, and file paths that
// try to leave the files folder.
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPdfDocument>
#include <QUrl>

#include "DemoServerTest.h"
#include "ServerDatabase.h"
#include "model/AnnotationsEnvelope.h"

namespace kestrin::testing {
namespace {

// Adds nothing to the demo server fixture; it gives these tests a suite name of their own.
class BlueprintFilesTest : public DemoServerTest {};

// What a download of one demo drawing must give. The page count also picks the check: above 0 the
// bytes are opened as a PDF, at 0 as a PNG.
struct ExpectedBlueprint {
    std::string name;
    std::string originalPath;
    QByteArray contentType;
    int pages;  // 0 for an image
};

// Gives -1 for bytes that do not open as a PDF, which no expected count equals. The document reads
// from the buffer, so the buffer is declared first and outlives it.
int pdfPageCount(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument document;
    document.load(&buffer);
    if (document.status() != QPdfDocument::Status::Ready) return -1;
    return document.pageCount();
}

TEST_F(BlueprintFilesTest, SeededBlueprintsDownloadAndOpen) {
    auto alex = signedIn(kAlexEmail, kAlexPassword);
    const ExpectedBlueprint expected[] = {
        {"Level 1 plan", "files/plan-level1.pdf", "application/pdf", 3},
        {"Level 2 plan", "files/Level 2 plan.pdf", "application/pdf", 2},
        {"Ground floor plan", "files/school-ground-floor.pdf", "application/pdf", 1},
        {"Plant room services", "files/plant-room.png", "image/png", 0},
    };
    // Goes the way the app does: the path is taken from the project data and then fetched, so a
    // listed path that the server does not serve fails here.
    for (const ExpectedBlueprint& blueprint : expected) {
        SCOPED_TRACE(blueprint.name);
        const Json drawing = drawingNamed(*alex, blueprint.name);
        ASSERT_EQ(drawing.value("original_path", ""), blueprint.originalPath);
        // As the app fetches it: base URL, "/", the path percent-encoded ("Level%202%20plan.pdf").
        const QString path = QString::fromStdString(blueprint.originalPath);
        const HttpResult file =
            alex->get(QLatin1Char('/') + QString::fromLatin1(QUrl::toPercentEncoding(path, "/")));
        ASSERT_EQ(file.status, 200);
        EXPECT_EQ(file.contentType, blueprint.contentType);
        if (blueprint.pages > 0) {
            EXPECT_EQ(pdfPageCount(file.body), blueprint.pages);
        } else {
            // The format is named, so bytes of another image kind would not load. The plant room
            // picture must also be wider than it is high.
            const QImage image = QImage::fromData(file.body, "PNG");
            EXPECT_FALSE(image.isNull());
            EXPECT_GT(image.width(), image.height());
        }
    }
}

TEST_F(BlueprintFilesTest, DrawingsCarryMarkupsAScaleAndADataUrl) {
    auto sam = signedIn(kSamEmail, kSamPassword);
    const Json level1 = drawingNamed(*sam, "Level 1 plan");
    const PageMap pages =
        AnnotationsEnvelope::parse(level1.value("annotations_data", std::string()));
    // One entry for each of the three pages of the Level 1 PDF, and the loop below wants markups
    // on every one of them.
    ASSERT_EQ(pages.size(), 3u);
    for (const auto& [number, page] : pages) EXPECT_FALSE(page.isEmpty()) << number;
    // Must be above zero, as the ruler's length is divided by it below.
    EXPECT_GT(level1.value("scale_ratio", 0.0), 0.0);
    const auto ruler = std::find_if(pages.at(1).shapes.begin(), pages.at(1).shapes.end(),
                                    [](const ShapeAnnotation& s) { return s.type == "ruler"; });
    ASSERT_NE(ruler, pages.at(1).shapes.end());
    // The ruler's length in drawing units, divided by the scale, must come to 10 within 0.01. With
    // a scale of 20, for example, its ends would have to lie 200 units apart.
    EXPECT_NEAR(
        std::hypot(ruler->x2 - ruler->x, ruler->y2 - ruler->y) / level1.value("scale_ratio", 1.0),
        10.0, 0.01);

    // This drawing has no file: its path field holds the image itself as a data URL.
    const Json sketch = drawingNamed(*sam, "Store room site sketch");
    const std::string url = sketch.value("original_path", "");
    const std::string prefix = "data:image/png;base64,";
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // text begins with the prefix. The message is cut to 40 characters because the URL holds a
    // whole image.
    ASSERT_EQ(url.rfind(prefix, 0), 0u) << url.substr(0, 40);
    // Decoding Base64 skips characters that do not belong to it, so it is the loading of the PNG
    // that shows the data is intact.
    const QImage image = QImage::fromData(
        QByteArray::fromBase64(QByteArray::fromStdString(url.substr(prefix.size()))), "PNG");
    EXPECT_FALSE(image.isNull());
}

// Takes the path as it should stand in the request and encodes nothing itself, so the tests below
// decide on every %2e and %5c.
HttpResult getFile(quint16 port, const QByteArray& path, const QByteArray& cookie) {
    return rawHttp(port, getRequest(path, cookie));
}

// Adds a drawing with `originalPath` to the project of the demo's "Level 1 plan".
void addDrawingWithBlueprint(const DevServerProcess& server, const QString& originalPath) {
    // Copies the project id from the Level 1 drawing, so the new one belongs to the same company
    // and Alex may read it. A failed ASSERT in here leaves only this function, not the test that
    // called it.
    ServerDatabase db(server);
    ASSERT_TRUE(db.openError().isEmpty()) << db.openError().toStdString();
    const QString error =
        db.run(QStringLiteral("INSERT INTO drawings (project_id, name, original_path)"
                              " SELECT project_id, ?, ? FROM drawings"
                              " WHERE original_path = 'files/plan-level1.pdf'"),
               {originalPath, originalPath});
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
}

TEST_F(BlueprintFilesTest, OnlyTheCompanyOfADrawingReadsItsBlueprint) {
    const QByteArray alex = sessionCookie(kAlexEmail, kAlexPassword);
    const QByteArray casey = sessionCookie(kCaseyEmail, kCaseyPassword);
    // Without a real session the refusals expected for Alex below would prove nothing.
    ASSERT_TRUE(alex.startsWith("kestrin_session="));
    // A file in the folder that no drawing names.
    const QString filesDir = QDir(server().dataDir()).filePath(QStringLiteral("files"));
    // The file exists and Alex is signed in, so its 404 below can only come from no drawing naming
    // it.
    QFile stray(QDir(filesDir).filePath("stray.pdf"));
    ASSERT_TRUE(stray.open(QIODevice::WriteOnly));
    stray.write("%PDF-1.4 stray");
    stray.close();

    struct Case {
        const char* who;
        QByteArray cookie;
        QByteArray path;
        int status;
    };
    // The refusals share one status and one message, so the answer does not tell a file of another
    // company from one that does not exist. Casey is refused the same two paths that Alex is
    // served, which leaves the company as the difference.
    const Case cases[] = {
        {"no session", "", "/files/plan-level1.pdf", 404},
        {"forged session", "kestrin_session=" + QByteArray(64, 'a'), "/files/plan-level1.pdf", 404},
        {"another company", casey, "/files/plan-level1.pdf", 404},
        {"another company, encoded name", casey, "/files/Level%202%20plan.pdf", 404},
        {"a file no drawing names", alex, "/files/stray.pdf", 404},
        {"a name in other letter case", alex, "/files/PLAN-LEVEL1.PDF", 404},
        {"own company", alex, "/files/plan-level1.pdf", 200},
        {"own company, encoded name", alex, "/files/Level%202%20plan.pdf", 200},
        {"the other company's own", casey, "/files/warehouse-security.pdf", 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.who);
        const HttpResult answer = getFile(server().port(), c.path, c.cookie);
        EXPECT_EQ(answer.status, c.status);
        if (c.status == 404) {
            EXPECT_EQ(answer.error(), "File not found");
            // Checks the body as well as the status, as a refusal must not carry any of the file.
            EXPECT_FALSE(answer.body.contains("%PDF"));
        } else {
            EXPECT_TRUE(answer.body.startsWith("%PDF"));
        }
    }
}

TEST_F(BlueprintFilesTest, PathsLeadingOutOfTheFilesFolderAreRefused) {
    // Links inside the folder that point out of it: at a file the server wrote, and at one in
    // a folder beside it whose name begins with the folder's.
    const QDir dataDir(server().dataDir());
    const QString filesDir = dataDir.filePath(QStringLiteral("files"));
    // Points at a file the server writes beside the folder. Its content would show the server's
    // address, which the last check in the loop looks for.
    ASSERT_TRUE(QFile::link(dataDir.filePath(QStringLiteral("server-url.txt")),
                            QDir(filesDir).filePath("escape.pdf")));
    // The name begins with "files", so a check that only compares the start of the full path would
    // take this folder for the files folder itself.
    ASSERT_TRUE(dataDir.mkdir(QStringLiteral("files-private")));
    const QString secret = dataDir.filePath(QStringLiteral("files-private/secret.pdf"));
    QFile secretFile(secret);
    ASSERT_TRUE(secretFile.open(QIODevice::WriteOnly));
    // The word "private" marks this content, so the loop can recognise it in an answer.
    secretFile.write("%PDF-1.4 private");
    secretFile.close();
    ASSERT_TRUE(QFile::link(secret, QDir(filesDir).filePath("beside.pdf")));
    // Signed in, and the links named by drawings, so only the path decides.
    addDrawingWithBlueprint(server(), QStringLiteral("files/escape.pdf"));
    addDrawingWithBlueprint(server(), QStringLiteral("files/beside.pdf"));
    const QByteArray alex = sessionCookie(kAlexEmail, kAlexPassword);

    // Steps up written plainly, encoded, with an encoded slash or backslash, and encoded twice:
    // %252e becomes %2e after one decoding and a dot only after a second. Then absolute paths, a
    // zero byte before a harmless ending, the two links, a path with "./" that no drawing has in
    // that form, and the folder itself.
    const QByteArray attempts[] = {
        "/files/../kestrin.sqlite",
        "/files/%2e%2e/kestrin.sqlite",
        "/files/%2E%2E%2Fkestrin.sqlite",
        "/files/..%2fkestrin.sqlite",
        "/files/..%5ckestrin.sqlite",
        "/files/.%2e/.%2e/kestrin.sqlite",
        "/files/%252e%252e/kestrin.sqlite",
        "/files//etc/passwd",
        "/files/%2fetc%2fpasswd",
        "/files/plan-level1.pdf%00.png",
        "/files/escape.pdf",
        "/files/beside.pdf",
        "/files/./plan-level1.pdf",
        "/files/",
    };
    // Every attempt must look like a missing file. The body checks match the possible targets: the
    // header of a SQLite database, the marked file beside the folder and the server's address.
    for (const QByteArray& path : attempts) {
        SCOPED_TRACE(path.toStdString());
        const HttpResult answer = getFile(server().port(), path, alex);
        EXPECT_EQ(answer.status, 404);
        EXPECT_EQ(answer.error(), "File not found");
        EXPECT_FALSE(answer.body.contains("SQLite format"));
        EXPECT_FALSE(answer.body.contains("private"));
        EXPECT_FALSE(answer.body.contains(server().baseUrl().toUtf8()));
    }
    // The same request without the tricks is served.
    EXPECT_EQ(getFile(server().port(), "/files/plan-level1.pdf", alex).status, 200);
}

}  // namespace
}  // namespace kestrin::testing
