// Photos of the markers: upload_photo keeps a PNG or JPEG for a drawing of the session's
// company and answers its url, which only sessions of that company read; every other reader
// gets the 404 of a missing file.
#include <QRegularExpression>

#include "BlueprintSamples.h"
#include "DemoServerTest.h"

namespace kestrin::testing {
namespace {

// Photos are posted as raw image bytes to an address that carries the drawing id, and the url in
// the answer is then fetched through several sessions. Alex and Sam share a company, Casey belongs
// to another and a guest has no session, so the same stored file is seen from each side. The
// second test sends uploads that must be refused and compares status and error text.
class PhotoUploadTest : public DemoServerTest {};

QString uploadPath(std::int64_t drawingId) {
    return QStringLiteral("/api.php?action=upload_photo&drawing_id=%1").arg(drawingId);
}

std::int64_t firstDrawingId(HttpClient& client) {
    // A drawing without an id gives 0, which callers can tell from a real one.
    return projectDataOf(client)["drawings"][0].value("id", std::int64_t{0});
}

TEST_F(PhotoUploadTest, AnUploadedPhotoIsReadOnlyByTheDrawingsCompany) {
    auto alex = signedIn(kAlexEmail, kAlexPassword);
    const std::int64_t drawing = firstDrawingId(*alex);
    ASSERT_GT(drawing, 0);
    const QByteArray png = sampleImage("PNG", 64, 48);
    const HttpResult uploaded = alex->post(uploadPath(drawing), png, "image/png");
    ASSERT_EQ(uploaded.status, 200) << uploaded.body.toStdString();
    // An answer without a url becomes an empty string, so the prefix and suffix checks fail with a
    // message instead of an exception.
    const std::string url = uploaded.json().value_or(Json::object()).value("url", "");
    EXPECT_TRUE(url.starts_with("files/photo_d" + std::to_string(drawing) + "_")) << url;
    EXPECT_TRUE(url.ends_with(".png")) << url;
    const QString path = QStringLiteral("/") + QString::fromStdString(url);

    const HttpResult mine = alex->get(path);
    EXPECT_EQ(mine.status, 200);
    EXPECT_EQ(mine.body, png);
    EXPECT_EQ(mine.contentType, "image/png");
    auto sam = signedIn(kSamEmail, kSamPassword);
    EXPECT_EQ(sam->get(path).body, png) << "a colleague of the same company";

    auto casey = signedIn(kCaseyEmail, kCaseyPassword);
    HttpClient guest = client();
    // The guest gets 404 too, not the 401 that an upload without a session gets in the next test:
    // reading does not reveal that the file exists.
    for (HttpClient* reader : {casey.get(), &guest}) {
        const HttpResult refused = reader->get(path);
        EXPECT_EQ(refused.status, 404);
        EXPECT_NE(refused.body, png);
    }
    // A name that only looks like a photo of a drawing of the company is not served either.
    QString forged = path;
    // The 32 hex digits become 32 letters "a" while drawing id and extension stay, so the name
    // still points at a drawing Alex may see. Had the pattern not matched, the path would be the
    // real one and the 404 below would fail.
    forged.replace(QRegularExpression("_[0-9a-f]{32}"), "_" + QString(32, 'a'));
    EXPECT_EQ(alex->get(forged).status, 404);

    // Casey's photo, of her own company's drawing, is not Alex's to read.
    const HttpResult hers =
        casey->post(uploadPath(firstDrawingId(*casey)), sampleImage("JPEG"), "image/jpeg");
    ASSERT_EQ(hers.status, 200) << hers.body.toStdString();
    const std::string herUrl = hers.json().value_or(Json::object()).value("url", "");
    EXPECT_TRUE(herUrl.ends_with(".jpg")) << herUrl;
    EXPECT_EQ(casey->get("/" + QString::fromStdString(herUrl)).status, 200);
    EXPECT_EQ(alex->get("/" + QString::fromStdString(herUrl)).status, 404);
}

TEST_F(PhotoUploadTest, UploadsThatAreNotPicturesOrNotForTheCompanysDrawingsAreRefused) {
    auto alex = signedIn(kAlexEmail, kAlexPassword);
    auto casey = signedIn(kCaseyEmail, kCaseyPassword);
    const std::int64_t drawing = firstDrawingId(*alex);
    struct Case {
        const char* what;
        HttpClient* client;
        QString path;
        QByteArray body;
        int status;
        std::string error;
    };
    // The rows hold plain pointers to the clients, so this one must live as long as the table.
    HttpClient guest = client();
    const Case cases[] = {
        {"no session", &guest, uploadPath(drawing), sampleImage("PNG"), 401, "Not signed in"},
        {"another company's drawing", casey.get(), uploadPath(drawing), sampleImage("PNG"), 404,
         "Drawing not found"},
        {"no drawing", alex.get(), QStringLiteral("/api.php?action=upload_photo"),
         sampleImage("PNG"), 400, "Missing parameter: drawing_id"},
        {"a PDF", alex.get(), uploadPath(drawing), samplePdf(1), 400,
         "The photo is not a PNG or JPEG picture"},
        {"nothing", alex.get(), uploadPath(drawing), QByteArray(), 400,
         "The photo is not a PNG or JPEG picture"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row is sent with the same content type, so session, address and body alone decide
        // the outcome. The PDF is refused for its bytes, not for a header.
        const HttpResult refused = c.client->post(c.path, c.body, "application/octet-stream");
        EXPECT_EQ(refused.status, c.status) << refused.body.toStdString();
        EXPECT_EQ(refused.error(), c.error);
    }
    EXPECT_EQ(alex->get(uploadPath(drawing)).status, 405) << "a GET uploads nothing";
}

}  // namespace
}  // namespace kestrin::testing
