// upload_drawing: a manager adds a drawing from the app with the blueprint file as the body;
// the company's people then list and download it like any other. Everyone else is refused
// before the body is read, and a refused upload adds nothing.
#include <QDir>
#include <QUrl>

#include "BlueprintSamples.h"
#include "DemoServerTest.h"

namespace kestrin::testing {
namespace {

// Drives a running test server through HTTP clients to check who may add a drawing and what
// becomes of its bytes. In the first test, files uploaded by one user are looked up in a
// colleague's project data, downloaded and compared with what was sent. The second test runs a
// table of refused requests and compares the number of listed drawings before and after. Project
// ids are read from a signed-in user's own project data, so login must come before any upload.
// Both tests end by checking that the server's uploads folder holds nothing.
QString uploadPath(std::int64_t projectId, const QString& name) {
    return QStringLiteral("/api.php?action=upload_drawing&project_id=%1&name=%2")
        .arg(projectId)
        .arg(QString::fromLatin1(QUrl::toPercentEncoding(name)));
}

// The body goes out as application/octet-stream, so the declared type tells the server nothing
// about whether it is a PDF or an image.
HttpResult upload(HttpClient& client, std::int64_t projectId, const QString& name,
                  const QByteArray& file) {
    return client.post(uploadPath(projectId, name), file, "application/octet-stream");
}

// A name that is not found marks the test as failed but does not stop it: the caller goes on with
// project id 0.
std::int64_t projectIdOf(const Json& data, const std::string& name) {
    for (const Json& project : data["projects"]) {
        if (project.value("name", "") == name) return project.value("id", std::int64_t{0});
    }
    ADD_FAILURE() << "no project " << name;
    return 0;
}

// Fetches the project data anew on each call, as this client's account sees it. A drawing that is
// not listed gives an empty object, which then fails the comparison with the uploaded record.
Json listedDrawing(HttpClient& client, std::int64_t id) {
    const Json data = projectDataOf(client);
    for (const Json& drawing : data.value("drawings", Json::array())) {
        if (drawing.value("id", std::int64_t{0}) == id) return drawing;
    }
    return Json::object();
}

// Slashes are left out of the percent-encoding, so original_path keeps its folders while spaces
// and other special characters in it are escaped.
HttpResult download(HttpClient& client, const Json& drawing) {
    return client.get(QLatin1Char('/') +
                      QString::fromLatin1(QUrl::toPercentEncoding(
                          QString::fromStdString(drawing.value("original_path", "")), "/")));
}

constexpr const char* kRiverside = "Riverside Office Fit-out";

TEST(UploadDrawingTest, AManagersUploadIsTheCompanysDrawingLikeAnyOther) {
    DevServerProcess server;
    ASSERT_TRUE(server.started()) << server.startError().toStdString();
    HttpClient alex(server.baseUrl());
    ASSERT_EQ(alex.login(kAlexEmail, kAlexPassword).status, 200);
    const std::int64_t project = projectIdOf(projectDataOf(alex), kRiverside);
    // Several of the storage's chunks and of the server's pieces, and a last one cut short.
    const QByteArray plan = samplePdf(3, 3 * 1024 * 1024 + 12345);
    const QByteArray photo = sampleImage("PNG");

    HttpClient sam(server.baseUrl());
    ASSERT_EQ(sam.login(kSamEmail, kSamPassword).status, 200);
    HttpClient casey(server.baseUrl());
    ASSERT_EQ(casey.login(kCaseyEmail, kCaseyPassword).status, 200);
    // The pointers avoid copying the files and also tell the samples apart: the loop compares with
    // &photo to choose the content type it expects.
    const std::pair<QString, const QByteArray*> uploads[] = {{"Level 3 plan", &plan},
                                                             {"Site photo.pdf", &photo}};
    for (const auto& [name, file] : uploads) {
        SCOPED_TRACE(name.toStdString());
        const HttpResult answer = upload(alex, project, name, *file);
        ASSERT_EQ(answer.status, 200) << answer.body.toStdString();
        const Json drawing = answer.json().value_or(Json::object())["drawing"];
        EXPECT_EQ(drawing.value("name", ""), name.toStdString());
        EXPECT_EQ(drawing.value("updated_by_name", ""), "Alex Morgan");
        // The default of -1 makes a missing revision fail here instead of passing for revision 0.
        EXPECT_EQ(drawing.value("revision", -1), 0);
        // The answer is the record as the company's lists carry it.
        EXPECT_EQ(listedDrawing(sam, drawing.value("id", std::int64_t{0})), drawing);
        const HttpResult served = download(sam, drawing);
        ASSERT_EQ(served.status, 200);
        // Compared inside EXPECT_TRUE, so a mismatch does not print megabytes of file content.
        EXPECT_TRUE(served.body == *file);
        // Casey, who belongs to another company, gets a 404 for the very path that has just served
        // Sam.
        EXPECT_EQ(download(casey, drawing).status, 404);
        // Judged by its content: the PNG named .pdf is stored and served as an image.
        EXPECT_EQ(served.contentType, file == &photo ? "image/png" : "application/pdf");
        // It is synced like any other drawing.
        EXPECT_EQ(
            sam.postJson("/api.php?action=save_annotation", Json{{"drawing_id", drawing["id"]},
                                                                 {"annotations_data", "{}"},
                                                                 {"base_revision", 0}})
                .status,
            200);
    }
    EXPECT_TRUE(QDir(QDir(server.dataDir()).filePath("uploads")).isEmpty());
}

TEST(UploadDrawingTest, RefusedUploadsAddNothing) {
    // The limit lets the one-page sample through to the other checks, while the 200000 given to
    // samplePdf in the last row takes that body past it.
    DevServerProcess server({"--seed", "demo", "--max-upload-bytes", "100000"});
    ASSERT_TRUE(server.started()) << server.startError().toStdString();
    HttpClient alex(server.baseUrl());
    ASSERT_EQ(alex.login(kAlexEmail, kAlexPassword).status, 200);
    HttpClient sam(server.baseUrl());
    ASSERT_EQ(sam.login(kSamEmail, kSamPassword).status, 200);
    HttpClient casey(server.baseUrl());
    ASSERT_EQ(casey.login(kCaseyEmail, kCaseyPassword).status, 200);
    HttpClient nobody(server.baseUrl());
    const std::int64_t riverside = projectIdOf(projectDataOf(alex), kRiverside);
    // Read through Casey's session, because this project belongs to the other company.
    const std::int64_t warehouse = projectIdOf(projectDataOf(casey), "Northgate Warehouse");
    const std::size_t before = projectDataOf(alex)["drawings"].size();
    const QByteArray pdf = samplePdf(1);
    const std::string mayNot = "Your account may not add drawings to this project.";

    // One refused request. An empty error means that the wording is not checked, only the status.
    struct Case {
        const char* what;
        HttpClient* client;
        QString path;
        QByteArray body;
        int status;
        std::string error;
    };
    const Case cases[] = {
        {"an engineer", &sam, uploadPath(riverside, "Plan"), pdf, 403, mayNot},
        {"another company's project", &alex, uploadPath(warehouse, "Plan"), pdf, 403, mayNot},
        {"a project that does not exist", &alex, uploadPath(9999, "Plan"), pdf, 403, mayNot},
        {"no session", &nobody, uploadPath(riverside, "Plan"), pdf, 401, "Not signed in"},
        {"no name", &alex, uploadPath(riverside, "  "), pdf, 400, ""},
        {"no project", &alex, "/api.php?action=upload_drawing&name=Plan", pdf, 400,
         "Missing parameter: project_id"},
        {"neither a PDF nor an image", &alex, uploadPath(riverside, "Plan"), "plain text", 415,
         "The file is not a PDF, PNG or JPEG file"},
        {"a PDF without pages", &alex, uploadPath(riverside, "Plan"), samplePdf(0), 415,
         "The file is a PDF without pages"},
        {"larger than --max-upload-bytes", &alex, uploadPath(riverside, "Plan"),
         samplePdf(1, 200000), 413, "Request body too large (limit 100000 bytes)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The announced type is application/pdf in each row, even for the plain text, so the 415
        // answers must come from looking at the body.
        const HttpResult answer = c.client->post(c.path, c.body, "application/pdf");
        EXPECT_EQ(answer.status, c.status);
        if (!c.error.empty()) {
            EXPECT_EQ(answer.error(), c.error);
        }
        // Comparing the whole answer shows that another company's project and the unknown id 9999
        // are refused in identical words, so a caller cannot learn which ids exist.
        if (c.status == 403) {
            EXPECT_EQ(answer.json(), (Json{{"success", false}, {"error", mayNot}}));
        }
    }
    // A body without an announced length is never read.
    const QByteArray chunked = "POST " + uploadPath(riverside, "Plan").toLatin1() +
                               " HTTP/1.1\r\nHost: 127.0.0.1\r\nTransfer-Encoding: chunked\r\n\r\n"
                               "5\r\nhello\r\n0\r\n\r\n";
    // Sent as raw bytes, since the request needs chunked encoding and no Content-Length. It
    // carries no session either, yet the answer is 411 and not 401: the missing length is noticed
    // first.
    EXPECT_EQ(rawHttp(server.port(), chunked).status, 411);
    // A GET is no upload.
    EXPECT_EQ(alex.get(uploadPath(riverside, "Plan")).status, 405);

    // Counted again for both Alex and Sam, so a refused upload that showed up for just one of them
    // would be noticed too.
    EXPECT_EQ(projectDataOf(alex)["drawings"].size(), before);
    EXPECT_EQ(projectDataOf(sam)["drawings"].size(), before);
    EXPECT_TRUE(QDir(QDir(server.dataDir()).filePath("uploads")).isEmpty());
}

}  // namespace
}  // namespace kestrin::testing
