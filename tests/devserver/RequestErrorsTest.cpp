// Requests the server cannot use get {"success": false, "error": <message>} with a fitting
// HTTP status; oversized requests are refused before they are read.
#include "DemoServerTest.h"
#include "protocol/ApiActions.h"
#include "protocol/ApiAnswers.h"

namespace kestrin::testing {
namespace {

// Tables of requests are sent through an ordinary client, and status and JSON error are compared
// with what each row expects. One test walks the protocol's own action table, so a new action is
// covered as soon as it is listed there. The size tests start a server with a small limit and
// write raw bytes, because a normal client would not announce a length it does not send. The
// version tests start one server for each setting, as the announced version is given on its
// command line.
class RequestErrorsTest : public DemoServerTest {};

struct BadRequest {
    const char* what;
    QByteArray method;
    QString path;
    // Used for POST rows; the loop sends GET rows without a body.
    QByteArray body;
    int status;
    std::string error;
};

TEST_F(RequestErrorsTest, BadRequestsAreAnsweredWithAClearMessage) {
    // The client is signed in so that the save rows get past the session check and fail for the
    // reason they name.
    auto alex = signedIn(kAlexEmail, kAlexPassword);
    const std::int64_t drawingId = drawingNamed(*alex, "Level 2 plan").value("id", std::int64_t{0});
    // Rows about one bad field carry the id of a real drawing, since an unknown one has an error
    // of its own, "Drawing not found".
    const QByteArray id = QByteArray::number(drawingId);
    const QString save = QStringLiteral("/api.php?action=save_annotation");
    const QString login = QStringLiteral("/api.php?action=login");

    const BadRequest cases[] = {
        {"not JSON", "POST", login, "{\"email\": ", 400, "Request body is not valid JSON"},
        {"empty body", "POST", login, "", 400, "Request body is not valid JSON"},
        {"not an object", "POST", login, "[\"a\", \"b\"]", 400,
         "Request body must be a JSON object"},
        {"missing password", "POST", login, R"({"email": "alex@demo.kestrin.example"})", 400,
         "Missing field: password"},
        {"number as e-mail", "POST", login, R"({"email": 7, "password": "x"})", 400,
         "Field email must be text"},
        // PostgreSQL's text holds no NUL: refused before any statement, on either database.
        {"NUL in the e-mail", "POST", login,
         R"({"email": "alex\u0000@demo.kestrin.example", "password": "x"})", 400,
         "Field email must not hold NUL bytes"},
        {"NUL in the device id", "POST", login,
         R"({"email": "alex@demo.kestrin.example", "password": "x", "device_id": "a\u0000b"})", 400,
         "Field device_id must not hold NUL bytes"},
        {"NUL in the annotated path", "POST", save,
         "{\"drawing_id\": " + id +
             R"(, "annotations_data": "{}", "annotated_path": "a\u0000.pdf"})",
         400, "Field annotated_path must not hold NUL bytes"},
        {"null token", "POST", QStringLiteral("/api.php?action=token_login"), R"({"token": null})",
         400, "Missing field: token"},
        {"unknown action", "GET", QStringLiteral("/api.php?action=delete_everything"), "", 400,
         "Unknown action"},
        {"no action", "GET", QStringLiteral("/api.php"), "", 400, "Missing action parameter"},
        {"login by GET", "GET", login, "", 405, "This action needs a POST request"},
        {"save by GET", "GET", save, "", 405, "This action needs a POST request"},
        {"users by POST", "POST", QStringLiteral("/api.php?action=get_users"), "{}", 405,
         "This action needs a GET request"},
        {"save without drawing", "POST", save, R"({"annotations_data": "{}"})", 400,
         "Missing field: drawing_id"},
        {"drawing id as words", "POST", save, R"({"drawing_id": "two", "annotations_data": "{}"})",
         400, "Field drawing_id must be an integer"},
        {"fractional drawing id", "POST", save,
         "{\"drawing_id\": 2.5, \"annotations_data\": \"{}\"}", 400,
         "Field drawing_id must be an integer"},
        {"document as object", "POST", save,
         "{\"drawing_id\": " + id + ", \"annotations_data\": {}}", 400,
         "Field annotations_data must be text"},
        {"document not JSON", "POST", save,
         "{\"drawing_id\": " + id + ", \"annotations_data\": \"pins: 3\"}", 400,
         "Field annotations_data must hold a JSON object"},
        {"body nested past the reader's limit", "POST", save,
         "{\"drawing_id\": " + id + ", \"annotations_data\": \"{}\", \"x\": " +
             QByteArray(1000, '[') + QByteArray(1000, ']') + "}",
         400, "Request body is not valid JSON"},
        {"document nested past the reader's limit", "POST", save,
         "{\"drawing_id\": " + id + ", \"annotations_data\": \"" + QByteArray(1000, '[') +
             QByteArray(1000, ']') + "\"}",
         400, "Field annotations_data must hold a JSON object"},
        {"scale as words", "POST", save,
         "{\"drawing_id\": " + id + ", \"annotations_data\": \"{}\", \"scale_ratio\": \"big\"}",
         400, "Field scale_ratio must be a number"},
        {"base revision as words", "POST", save,
         "{\"drawing_id\": " + id + ", \"annotations_data\": \"{}\", \"base_revision\": \"r7\"}",
         400, "Field base_revision must be an integer"},
        {"unknown drawing", "POST", save, R"({"drawing_id": 987654, "annotations_data": "{}"})",
         404, "Drawing not found"},
        {"unknown drawing with a base revision", "POST", save,
         R"({"drawing_id": 987654, "annotations_data": "{}", "base_revision": 0})", 404,
         "Drawing not found"},
        {"annotation without id", "GET",
         QStringLiteral("/api.php?action=get_drawing_annotation&_cb=1"), "", 400,
         "Missing parameter: drawing_id"},
        {"annotation of id 1e3", "GET",
         QStringLiteral("/api.php?action=get_drawing_annotation&drawing_id=1e3"), "", 400,
         "Parameter drawing_id must be an integer"},
        {"unknown path", "GET", QStringLiteral("/admin.php"), "", 404, "Not found"},
    };
    for (const BadRequest& bad : cases) {
        SCOPED_TRACE(bad.what);
        // Any method other than GET is sent as a POST, with the client's default JSON content
        // type.
        const HttpResult answer =
            bad.method == "GET" ? alex->get(bad.path) : alex->post(bad.path, bad.body);
        EXPECT_EQ(answer.status, bad.status);
        // The whole object is compared, so an extra field fails as well as a wrong message. An
        // answer that is not JSON gives an empty optional, which equals no object.
        EXPECT_EQ(answer.json(), (Json{{"success", false}, {"error", bad.error}}))
            << answer.body.toStdString();
    }
    // None of them changed the drawing.
    EXPECT_EQ(drawingNamed(*alex, "Level 2 plan").value("updated_by_name", ""), "Sam Patel");
}

// The server knows every action of the protocol's table, with the table's method: the client's
// addresses and the server's handlers cannot drift apart.
TEST_F(RequestErrorsTest, EveryActionOfTheProtocolIsServedWithItsMethod) {
    auto alex = signedIn(kAlexEmail, kAlexPassword);
    for (const protocol::ApiActionSpec& spec : protocol::apiActions()) {
        SCOPED_TRACE(std::string(spec.name));
        const QString path = QStringLiteral("/api.php?action=") + QString::fromUtf8(spec.name);
        // The action is asked for with the method it does not take. The 405 proves that the server
        // knows the name, since an unknown action gets 400, and it does so without running the
        // action.
        const HttpResult wrongMethod = spec.post ? alex->get(path) : alex->post(path, "{}");
        EXPECT_EQ(wrongMethod.status, 405);
        EXPECT_EQ(
            wrongMethod.json().value_or(Json::object()).value("error", ""),
            spec.post ? "This action needs a POST request" : "This action needs a GET request");
        // Looking the name up must lead back to the same action, which would fail if two rows of
        // the table shared a name.
        EXPECT_EQ(protocol::actionNamed(spec.name), spec.action);
    }
}

// Each line in `headers` must bring its own line end; the empty line that closes the header block
// is added here. Nothing adds a Content-Length, so the caller decides what is announced, even if
// it does not match the body.
HttpResult rawPost(quint16 port, const QByteArray& headers, const QByteArray& body) {
    return rawHttp(port,
                   "POST /api.php?action=login HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                   "Content-Type: application/json\r\n" +
                       headers + "\r\n" + body);
}

TEST(RequestSizeTest, OversizedRequestsAreRefusedWithAClearMessage) {
    DevServerProcess server({"--max-body-bytes", "1000"});
    ASSERT_TRUE(server.started()) << server.startError().toStdString();
    const std::string message = "Request body too large (limit 1000 bytes)";

    // Refused on the announced length alone, before any body byte arrives.
    for (const QByteArray& length :
         {QByteArray("1001"), QByteArray("99999999999"), QByteArray("999999999999999999999999")}) {
        SCOPED_TRACE(length.toStdString());
        // No body follows, so a server that waited for it before deciding would give no 413 here.
        const HttpResult answer = rawPost(server.port(), "Content-Length: " + length + "\r\n", "");
        EXPECT_EQ(answer.status, 413);
        EXPECT_EQ(answer.json(), (Json{{"success", false}, {"error", message}}));
    }

    // A chunked body announces no length; its running size is limited all the same.
    QByteArray chunks;
    // Twelve chunks of 8000 bytes make 96000, far over the limit of 1000. Each is preceded by its
    // size in hex, 1f40. The closing chunk of size 0 is never sent, so the refusal must come while
    // the body is still unfinished.
    const QByteArray chunk(8000, 'x');
    for (int i = 0; i < 12; ++i)
        chunks += QByteArray::number(chunk.size(), 16) + "\r\n" + chunk + "\r\n";
    const HttpResult chunked = rawPost(server.port(), "Transfer-Encoding: chunked\r\n", chunks);
    EXPECT_EQ(chunked.status, 413);
    EXPECT_EQ(chunked.error(), message);

    // Within the limit, up to a body of exactly the limit, everything goes on as usual, on a
    // client the app would use.
    HttpClient app(server.baseUrl());
    // The opening is 38 bytes and the closing quote and brace are 2, so the password is filled
    // with 900 letters for a body of 940 and 960 for one of 1000.
    const QByteArray head = R"({"email": "a@b.example", "password": ")";
    for (const qsizetype size : {qsizetype(940), qsizetype(1000)}) {
        SCOPED_TRACE(size);
        const QByteArray body = head + QByteArray(size - head.size() - 2, 'p') + "\"}";
        ASSERT_EQ(body.size(), size);
        const HttpResult fits = app.post(QStringLiteral("/api.php?action=login"), body);
        // A 401 about the password means that the body was read whole and parsed: a cut one would
        // have been answered as invalid JSON, a refused one with 413.
        EXPECT_EQ(fits.status, 401);
        EXPECT_EQ(fits.error(), "Invalid email or password");
    }
}

TEST(AppVersionTest, CheckAppVersionAnnouncesTheConfiguredVersion) {
    DevServerProcess announcing(
        {"--check-version", "2.1.0", "--ipa-url", "https://downloads.example/KestrinDrawings.ipa"});
    ASSERT_TRUE(announcing.started()) << announcing.startError().toStdString();
    HttpClient app(announcing.baseUrl());
    // The client of this request never signs in, so the version can be asked for without a
    // session.
    const HttpResult answer = app.get(QStringLiteral("/api.php?action=check_app_version&_cb=7"));
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(answer.json(), (Json{{"success", true},
                                   {"version_name", "2.1.0"},
                                   {"ipa_url", "https://downloads.example/KestrinDrawings.ipa"}}));

    DevServerProcess withoutUrl({"--check-version", "2.2.0"});
    ASSERT_TRUE(withoutUrl.started()) << withoutUrl.startError().toStdString();
    const HttpResult bare =
        HttpClient(withoutUrl.baseUrl()).get(QStringLiteral("/api.php?action=check_app_version"));
    // Without an install address in the answer, the protocol's reader makes one from the base
    // address it is given and adds the version as a query. The server's answer and the client's
    // reading of it are thus checked together.
    const auto info = protocol::readAppVersionAnswer(
        std::string_view(bare.body.constData(), size_t(bare.body.size())), "http://base");
    ASSERT_TRUE(info.has_value()) << bare.body.toStdString();
    EXPECT_EQ(info->versionName, "2.2.0");
    EXPECT_EQ(info->installUrl, "http://base/KestrinDrawings.ipa?v=2.2.0");

    DevServerProcess silent(QStringList{});
    ASSERT_TRUE(silent.started()) << silent.startError().toStdString();
    // With no version configured the answer is a bare failure without an "error" text, unlike the
    // refused requests above.
    EXPECT_EQ(HttpClient(silent.baseUrl())
                  .get(QStringLiteral("/api.php?action=check_app_version"))
                  .json(),
              (Json{{"success", false}}));
}

}  // namespace
}  // namespace kestrin::testing
