// One seeded server per suite keeps the suites quick; tests that change data use their own
// drawing or their own server.
#include "DemoServerTest.h"

#include "protocol/ApiRequests.h"

namespace kestrin::testing {

// Keeps one server process for a whole test suite and gives its tests ready-made requests against
// it. The static pointer is filled before a suite's first test and cleared after its last, so
// tests in a suite see each other's changes to the data. The helpers record a bad answer as a test
// failure and still return a value, which leaves stopping to the caller.
DevServerProcess* DemoServerTest::server_ = nullptr;

void DemoServerTest::SetUpTestSuite() {
    // A failed start does not show here: the constructor keeps the error, and SetUp reports it for
    // each test of the suite.
    if (server_ == nullptr) server_ = new DevServerProcess({"--seed", "demo"});
}

void DemoServerTest::TearDownTestSuite() {
    delete server_;
    // The pointer must go back to null, or the next suite built on this fixture would skip
    // creating its server and use the deleted one.
    server_ = nullptr;
}

void DemoServerTest::SetUp() {
    ASSERT_TRUE(server_->started()) << server_->startError().toStdString();
}

std::unique_ptr<HttpClient> DemoServerTest::signedIn(const QString& email,
                                                     const QString& password) {
    auto out = std::make_unique<HttpClient>(server_->baseUrl());
    const HttpResult answer = out->login(email, password);
    EXPECT_EQ(answer.status, 200) << answer.body.toStdString();
    return out;
}

QByteArray DemoServerTest::sessionCookie(const QString& email, const QString& password) {
    HttpClient client(server_->baseUrl());
    return sessionCookieOf(client.login(email, password));
}

Json DemoServerTest::projectData(HttpClient& client) {
    return projectDataOf(client);
}

Json projectDataOf(HttpClient& client) {
    const HttpResult users = client.get(QStringLiteral("/api.php?action=get_project_data&_cb=1"));
    EXPECT_EQ(users.status, 200) << users.body.toStdString();
    const std::optional<Json> answer = users.json();
    // The status check above does not end the function, so a body that is not JSON or has no
    // "data" must be handled here; the empty object lets callers' defaults apply.
    if (!answer || !answer->contains("data")) return Json::object();
    return (*answer)["data"];
}

Json DemoServerTest::drawingNamed(HttpClient& client, const std::string& name) {
    for (const Json& drawing : projectData(client).value("drawings", Json::array())) {
        if (drawing.value("name", "") == name) return drawing;
    }
    ADD_FAILURE() << "no drawing named " << name;
    // After the recorded failure, a caller reading "id" with default 0 gets 0.
    return Json::object();
}

HttpResult saveDocument(HttpClient& client, std::int64_t drawingId, const std::string& document,
                        std::optional<std::int64_t> baseRevision) {
    const protocol::PostBody body =
        protocol::saveAnnotationRequestBody(drawingId, "", document, std::nullopt, 0, baseRevision);
    return client.post(QStringLiteral("/api.php?action=save_annotation"),
                       QByteArray::fromStdString(body.json),
                       QByteArray::fromStdString(body.contentType));
}

}  // namespace kestrin::testing
