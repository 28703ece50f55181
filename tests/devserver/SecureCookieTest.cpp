// The session cookie is marked Secure when the client reached the server over TLS: said by a
// trusted proxy's X-Forwarded-Proto (or Forwarded proto), or always with --secure-cookies.
// Anyone else claiming TLS is not believed.
#include "DemoServerTest.h"

namespace kestrin::testing {
namespace {

// Signs in to running dev servers with hand-written HTTP and checks the Secure attribute of the
// session cookie against a table of client addresses and headers. The helper builds the login
// request around one extra header, and the test sends it to the row's server from the row's
// loopback address. The extra header is passed without its line end and must not be empty: the
// text after it starts with a line end, so an empty value would make a blank line and end the
// headers early.
QByteArray signInRequest(const QByteArray& extraHeader) {
    const QByteArray body = QByteArray::fromStdString(dumpCompact(
        Json{{"email", kAlexEmail.toStdString()}, {"password", kAlexPassword.toStdString()}}));
    return "POST /api.php?action=login HTTP/1.1\r\nHost: 127.0.0.1\r\n" + extraHeader +
           "\r\nContent-Type: application/json\r\nContent-Length: " +
           QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

TEST(SecureCookieTest, TheCookieIsSecureOnlyWhenTheClientUsedTls) {
    DevServerProcess behindProxy({"--seed", "demo", "--trusted-proxy", "127.0.0.70"});
    ASSERT_TRUE(behindProxy.started()) << behindProxy.startError().toStdString();
    DevServerProcess tlsOnly({"--seed", "demo", "--secure-cookies"});
    ASSERT_TRUE(tlsOnly.started()) << tlsOnly.startError().toStdString();
    const struct {
        const char* what;
        const DevServerProcess& server;
        int from;
        QByteArray header;
        bool secure;
    } cases[] = {
        {"trusted proxy over TLS", behindProxy, 70, "X-Forwarded-Proto: https", true},
        {"trusted proxy, Forwarded", behindProxy, 70, "Forwarded: for=198.51.100.9;proto=https",
         true},
        {"trusted proxy over plain HTTP", behindProxy, 70, "X-Forwarded-Proto: http", false},
        {"untrusted peer claiming TLS", behindProxy, 71, "X-Forwarded-Proto: https", false},
        {"--secure-cookies", tlsOnly, 72, "X-Nothing: 1", true},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        const HttpResult answer =
            PendingHttp(row.server.port(), signInRequest(row.header),
                        QHostAddress(QStringLiteral("127.0.0.%1").arg(row.from)))
                .wait();
        ASSERT_EQ(answer.status, 200) << answer.body.toStdString();
        EXPECT_TRUE(answer.setCookie.contains("HttpOnly"));
        // The leading separator ties the match to the attribute, not to letters inside the
        // cookie's value.
        EXPECT_EQ(answer.setCookie.contains("; Secure"), row.secure)
            << answer.setCookie.toStdString();
    }
}

}  // namespace
}  // namespace kestrin::testing
