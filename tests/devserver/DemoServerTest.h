// The fixture of most tests: one server with the demo data, started once per test suite,
// and the demo accounts' credentials.
#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <memory>
#include <optional>

#include "DevServerProcess.h"
#include "HttpClient.h"

namespace kestrin::testing {

inline const QString kAlexEmail = QStringLiteral("alex@demo.kestrin.example");
inline const QString kAlexPassword = QStringLiteral("demo-alex-2026");
inline const QString kSamEmail = QStringLiteral("sam@demo.kestrin.example");
inline const QString kSamPassword = QStringLiteral("demo-sam-2026");
inline const QString kCaseyEmail = QStringLiteral("casey@northgate.kestrin.example");
inline const QString kCaseyPassword = QStringLiteral("demo-casey-2026");

// The "data" object of get_project_data for the client's own user (empty when it fails).
Json projectDataOf(HttpClient& client);

// A save_annotation of `document` on the drawing, naming `baseRevision` when given, as the
// app sends it.
HttpResult saveDocument(HttpClient& client, std::int64_t drawingId, const std::string& document,
                        std::optional<std::int64_t> baseRevision);

class DemoServerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;

    static DevServerProcess& server() { return *server_; }
    static HttpClient client() { return HttpClient(server_->baseUrl()); }
    // The session cookie of a fresh sign-in with the password.
    static QByteArray sessionCookie(const QString& email, const QString& password);
    // A client signed in with the password.
    static std::unique_ptr<HttpClient> signedIn(const QString& email, const QString& password);

    // The "data" object of get_project_data for the client's own user.
    static Json projectData(HttpClient& client);
    // The demo drawing of that name, as the signed-in user's project data lists it.
    static Json drawingNamed(HttpClient& client, const std::string& name);

private:
    static DevServerProcess* server_;
};

}  // namespace kestrin::testing
