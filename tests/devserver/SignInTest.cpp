// Sign-in with a password and with a remembered token, and the session cookie that every
// company action needs. Answers are also read with the app's own answer readers.
#include <QRegularExpression>

#include "DemoServerTest.h"
#include "protocol/ApiAnswers.h"

namespace kestrin::testing {
namespace {

using protocol::ClientError;
using protocol::LoginAnswer;

// Exercises password login, token login and the session check through real HTTP requests to the
// fixture's server. A login gives the client two things: a cookie, which opens the company actions
// for that client, and a remember token, which a client without cookies can trade for a new
// session. The tests take a new client() wherever earlier cookies would blur the result, and
// rawHttp where the cookie itself is forged. Some answers are checked twice, as raw JSON and
// through the protocol readers.
class SignInTest : public DemoServerTest {};

// The view does not own its bytes, so the array must outlive it; callers pass the body of a named
// answer, not of a temporary.
std::string_view view(const QByteArray& bytes) {
    return {bytes.constData(), size_t(bytes.size())};
}

TEST_F(SignInTest, LoginAnswersTheUserAndTokenAndSetsAnHttpOnlySessionCookie) {
    HttpClient alex = client();
    const HttpResult answer = alex.login(kAlexEmail, kAlexPassword);
    ASSERT_EQ(answer.status, 200) << answer.body.toStdString();

    const auto read = protocol::readLoginAnswer(view(answer.body));
    // The reader returns either a login or an error, and std::get throws on the wrong one, so the
    // kind is asserted first.
    ASSERT_TRUE(std::holds_alternative<LoginAnswer>(read));
    const LoginAnswer& login = std::get<LoginAnswer>(read);
    EXPECT_GT(login.user.id, 0);
    EXPECT_EQ(login.user.name, "Alex Morgan");
    EXPECT_EQ(login.user.email, kAlexEmail.toStdString());
    EXPECT_EQ(login.user.role, "manager");
    EXPECT_GT(login.user.companyId, 0);
    ASSERT_TRUE(login.tokenToRemember.has_value());
    // The token is 64 lowercase hex digits, which is 32 bytes written out.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{64}$"))
                    .match(QString::fromStdString(*login.tokenToRemember))
                    .hasMatch());
    // The answer carries the token both on its own and inside the user, and the two must agree.
    EXPECT_EQ(login.user.rememberToken, login.tokenToRemember);

    EXPECT_TRUE(answer.setCookie.contains("kestrin_session=")) << answer.setCookie.toStdString();
    EXPECT_TRUE(answer.setCookie.contains("HttpOnly"));
    // With the root path the client sends the cookie for stored files as well as for /api.php.
    EXPECT_TRUE(answer.setCookie.contains("Path=/"));

    // The cookie is the session: the same client now reads its company's data.
    const Json data = projectData(alex);
    EXPECT_EQ(data["user"].value("id", 0), login.user.id);
    EXPECT_EQ(data["projects"].size(), 2u);
    EXPECT_EQ(data["drawings"].size(), 5u);
}

TEST_F(SignInTest, EmailIsMatchedWithoutLetterCaseAndSurroundingSpace) {
    HttpClient alex = client();
    // Two spaces in front, a line break behind and mixed case must all be ignored in the address;
    // the password is passed unchanged.
    EXPECT_EQ(alex.login(QStringLiteral("  ALEX@Demo.Kestrin.Example\n"), kAlexPassword).status,
              200);
}

TEST_F(SignInTest, WrongPasswordAndUnknownAddressAreRefusedAlike) {
    // Four attempts use a known address with a wrong password, and the last an unknown address
    // with a password that is valid for Alex. The answers must match, or a caller could find out
    // which addresses have accounts.
    const std::pair<QString, QString> attempts[] = {
        {kAlexEmail, QStringLiteral("demo-alex-2025")},
        {kAlexEmail, kAlexPassword.toUpper()},
        {kAlexEmail, QString()},
        {kAlexEmail, kSamPassword},  // a colleague's password
        {QStringLiteral("nobody@demo.kestrin.example"), kAlexPassword},
    };
    for (const auto& [email, password] : attempts) {
        SCOPED_TRACE(email.toStdString() + " / " + password.toStdString());
        // A new client for each attempt, so no cookie from an earlier one can affect the check at
        // the end of the loop.
        HttpClient stranger = client();
        const HttpResult answer = stranger.login(email, password);
        EXPECT_EQ(answer.status, 401);
        // Compares the whole body, so an extra field that hinted at the reason would fail too.
        EXPECT_EQ(answer.json(),
                  (Json{{"success", false}, {"error", "Invalid email or password"}}));
        EXPECT_TRUE(answer.setCookie.isEmpty());

        const auto read = protocol::readLoginAnswer(view(answer.body));
        ASSERT_TRUE(std::holds_alternative<ClientError>(read));
        // The reader is given the body alone, which holds no status number, and must still report
        // 401.
        EXPECT_EQ(std::get<ClientError>(read).code, 401);
        EXPECT_EQ(std::get<ClientError>(read).message, "Invalid email or password");

        // The refused client is still signed out, which backs up the missing cookie with a real
        // request.
        EXPECT_EQ(stranger.get(QStringLiteral("/api.php?action=get_users")).status, 401);
    }
}

TEST_F(SignInTest, TokenLoginStartsASessionForTheTokensOwner) {
    HttpClient first = client();
    const HttpResult login = first.login(kSamEmail, kSamPassword);
    // Falls back to an empty string when the answer has no token, which the next line turns into a
    // clear failure.
    const std::string token = login.json().value_or(Json::object()).value("token", "");
    ASSERT_FALSE(token.empty());

    HttpClient later = client();  // a new process: no cookies yet
    EXPECT_EQ(later.get(QStringLiteral("/api.php?action=get_users")).error(), "Not signed in");

    // This token has the length of a real one but was not issued, so it is refused for being
    // unknown and not for its shape.
    const HttpResult wrong = later.postJson(QStringLiteral("/api.php?action=token_login"),
                                            Json{{"token", std::string(64, 'a')}});
    EXPECT_EQ(wrong.status, 401);
    EXPECT_EQ(wrong.error(), "Invalid remember token");
    EXPECT_EQ(later.get(QStringLiteral("/api.php?action=get_users")).status, 401);

    // Sent by the client that was just refused: a failed attempt must not block a later one with
    // the right token.
    const HttpResult replay =
        later.postJson(QStringLiteral("/api.php?action=token_login"), Json{{"token", token}});
    ASSERT_EQ(replay.status, 200) << replay.body.toStdString();
    EXPECT_EQ(replay.json().value_or(Json::object())["user"].value("name", ""), "Sam Patel");
    EXPECT_TRUE(replay.setCookie.contains("HttpOnly"));

    const HttpResult users = later.get(QStringLiteral("/api.php?action=get_users"));
    ASSERT_EQ(users.status, 200);
    const std::vector<User> team = protocol::readTeamUsersAnswer(view(users.body));
    // Asserted before team[0] and team[1] are read, since indexing past the end is undefined.
    ASSERT_EQ(team.size(), 2u);
    EXPECT_EQ(team[0].name, "Alex Morgan");
    EXPECT_EQ(team[1].name, "Sam Patel");
    // A remember token is enough to sign in as its owner, so the list must not give colleagues
    // each other's tokens.
    for (const User& colleague : team) EXPECT_FALSE(colleague.rememberToken.has_value());
}

// A sign-in that names its device, with the password or a remember token, leaves that token
// the only one of the user on that device; tokens of other devices, of sign-ins without a
// device and of other users stay. Sign-ins without a device work as before.
TEST_F(SignInTest, ASignInFromADeviceEndsThatDevicesOlderTokens) {
    // Signs in with a new client and returns the token. It uses EXPECT because ASSERT macros
    // return without a value and so cannot stand in a lambda that returns one; without a token in
    // the answer the result is empty.
    const auto tokenOf = [this](const QString& email, const QString& password,
                                std::optional<std::string> device) {
        Json body{{"email", email.toStdString()}, {"password", password.toStdString()}};
        if (device) body["device_id"] = *device;
        const HttpResult answer = client().postJson(QStringLiteral("/api.php?action=login"), body);
        EXPECT_EQ(answer.status, 200) << answer.body.toStdString();
        return answer.json().value_or(Json::object()).value("token", "");
    };
    // This is a real sign-in and not a mere look: when a device is given, a successful call also
    // makes the token that device's one and ends the older one. The order of the calls below
    // therefore matters.
    const auto tokenWorks = [this](const std::string& token,
                                   std::optional<std::string> device = std::nullopt) {
        Json body{{"token", token}};
        if (device) body["device_id"] = *device;
        return client().postJson(QStringLiteral("/api.php?action=token_login"), body).status == 200;
    };

    const std::string phoneFirst = tokenOf(kAlexEmail, kAlexPassword, "phone-7f3a");
    const std::string tablet = tokenOf(kAlexEmail, kAlexPassword, "tablet-19c2");
    const std::string noDevice = tokenOf(kAlexEmail, kAlexPassword, std::nullopt);
    // Sam uses the same device id as Alex, which shows that tokens are replaced per user and
    // device together and not per device alone.
    const std::string samsPhone = tokenOf(kSamEmail, kSamPassword, "phone-7f3a");
    const std::string phoneSecond = tokenOf(kAlexEmail, kAlexPassword, "phone-7f3a");
    // Alex's second sign-in from phone-7f3a has replaced this token; the four in the loop below
    // differ from it in device or user, or are the replacement itself.
    EXPECT_FALSE(tokenWorks(phoneFirst));
    for (const std::string& token : {tablet, noDevice, samsPhone, phoneSecond}) {
        EXPECT_TRUE(tokenWorks(token));
    }
    // A later sign-in without a device replaces nothing.
    tokenOf(kAlexEmail, kAlexPassword, std::nullopt);
    EXPECT_TRUE(tokenWorks(phoneSecond));
    // A token sign-in that names the device makes its token the device's one.
    EXPECT_TRUE(tokenWorks(noDevice, "phone-7f3a"));
    // noDevice has just taken over phone-7f3a, so the token that held the device until then is
    // refused.
    EXPECT_FALSE(tokenWorks(phoneSecond));
    // Repeating the sign-in with the same token and device must not end the token itself.
    EXPECT_TRUE(tokenWorks(noDevice, "phone-7f3a"));
    for (const std::string& token : {tablet, samsPhone}) EXPECT_TRUE(tokenWorks(token));

    // Three unusable device ids: an empty one, one of 201 characters, and a number in place of a
    // string.
    for (const Json& device : {Json(""), Json(std::string(201, 'd')), Json(7)}) {
        SCOPED_TRACE(device.dump());
        // The credentials in both requests are valid, so the device id is the one thing left to
        // cause the 400.
        const std::pair<const char*, Json> requests[] = {
            {"login",
             {{"email", kAlexEmail.toStdString()},
              {"password", kAlexPassword.toStdString()},
              {"device_id", device}}},
            {"token_login", {{"token", tablet}, {"device_id", device}}}};
        for (const auto& [action, body] : requests) {
            const HttpResult refused = client().postJson(
                QStringLiteral("/api.php?action=%1").arg(QLatin1String(action)), body);
            EXPECT_EQ(refused.status, 400) << action;
        }
    }
    // The refused token sign-ins above must leave the token they carried in force.
    EXPECT_TRUE(tokenWorks(tablet));
}

TEST_F(SignInTest, CompanyActionsRefuseRequestsWithoutAValidSession) {
    // The user_id in the first address must not stand in for a session: naming a user does not
    // sign the request in.
    const QString gets[] = {
        QStringLiteral("/api.php?action=get_project_data&user_id=1&_cb=5"),
        QStringLiteral("/api.php?action=get_users"),
        QStringLiteral("/api.php?action=get_drawing_annotation&drawing_id=1&_cb=5"),
    };
    // A complete body, so the refusal comes from the lack of a session and not from a missing
    // field.
    const Json save{
        {"drawing_id", 1}, {"annotated_path", ""}, {"annotations_data", "{}"}, {"user_id", 1}};
    // No cookie, then forged cookies of the right and the wrong shape.
    const QByteArray cookies[] = {"", "kestrin_session=" + QByteArray(64, '0'),
                                  "kestrin_session=1"};
    // Every cookie is tried against the three reads and the save, since a check left out of one
    // action would not show in the others.
    for (const QByteArray& cookie : cookies) {
        SCOPED_TRACE(cookie.toStdString());
        for (const QString& path : gets) {
            // The request is written by hand so that the Cookie header can hold any value. For the
            // empty entry the header is left out entirely, rather than sent without a value.
            const HttpResult answer = rawHttp(
                server().port(),
                "GET " + path.toUtf8() + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" +
                    (cookie.isEmpty() ? QByteArray() : "Cookie: " + cookie + "\r\n") + "\r\n");
            EXPECT_EQ(answer.status, 401) << path.toStdString();
            EXPECT_EQ(answer.json(), (Json{{"success", false}, {"error", "Not signed in"}}));
        }
        // Built before the request because Content-Length needs its size in bytes.
        const QByteArray body = QByteArray::fromStdString(dumpCompact(save));
        const HttpResult saved = rawHttp(
            server().port(),
            "POST /api.php?action=save_annotation HTTP/1.1\r\nHost: 127.0.0.1\r\n"
            "Content-Type: application/json\r\nContent-Length: " +
                QByteArray::number(body.size()) + "\r\n" +
                (cookie.isEmpty() ? QByteArray() : "Cookie: " + cookie + "\r\n") + "\r\n" + body);
        EXPECT_EQ(saved.status, 401);
        EXPECT_EQ(saved.error(), "Not signed in");
    }
}

}  // namespace
}  // namespace kestrin::testing
