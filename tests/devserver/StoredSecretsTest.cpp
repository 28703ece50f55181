// What the database keeps of passwords and tokens: salted slow hashes and digests, never the
// secrets themselves.
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <set>

#include "DemoServerTest.h"
#include "ServerDatabase.h"

namespace kestrin::testing {
namespace {

// Looks into the server's database for what it keeps of the users' secrets. One test signs in with
// a password and then with the token, collects all stored values and searches them for each known
// secret. The other reads the hash columns of the users table. Both read through a ServerDatabase
// made from the server and check openError before they query.
class StoredSecretsTest : public DemoServerTest {};

// Every value of every table, as bytes and as text.
std::vector<QByteArray> allStoredValues(const DevServerProcess& server) {
    std::vector<QByteArray> values;
    const ServerDatabase db(server);
    // EXPECT here, because ASSERT only works in functions that return void.
    EXPECT_TRUE(db.openError().isEmpty()) << db.openError().toStdString();
    for (const QString& table : db.tables()) {
        QSqlQuery query(db.database());
        // Table names come from the database itself, not from any input.
        EXPECT_TRUE(query.exec(QStringLiteral("SELECT * FROM \"%1\"").arg(table)));
        while (query.next()) {
            for (int i = 0; i < query.record().count(); ++i) {
                // Kept in both forms, so that a secret is found whether the column holds bytes or
                // text.
                values.push_back(query.value(i).toByteArray());
                values.push_back(query.value(i).toString().toUtf8());
            }
        }
    }
    return values;
}

TEST_F(StoredSecretsTest, PasswordsTokensAndSessionsAreNotStoredInClear) {
    HttpClient alex = client();
    const HttpResult login = alex.login(kAlexEmail, kAlexPassword);
    const QByteArray token =
        QByteArray::fromStdString(login.json().value_or(Json::object()).value("token", ""));
    ASSERT_EQ(token.size(), 64);
    // From "kestrin_session=abc; Path=/" the first split keeps "kestrin_session=abc" and the
    // second "abc". The value must not be empty, since an empty text is contained in any stored
    // value.
    const QByteArray session = login.setCookie.split(';').first().split('=').last();
    ASSERT_FALSE(session.isEmpty());
    HttpClient replay = client();
    ASSERT_EQ(replay
                  .postJson(QStringLiteral("/api.php?action=token_login"),
                            Json{{"token", token.toStdString()}})
                  .status,
              200);

    // The token is searched for as sent, in uppercase and as the 32 bytes that its hex digits
    // spell.
    const QByteArray secrets[] = {kAlexPassword.toUtf8(),
                                  kSamPassword.toUtf8(),
                                  kCaseyPassword.toUtf8(),
                                  token,
                                  token.toUpper(),
                                  QByteArray::fromHex(token),
                                  session};
    const std::vector<QByteArray> stored = allStoredValues(server());
    // With nothing read, the loops below would pass without checking anything.
    ASSERT_FALSE(stored.empty());
    for (const QByteArray& value : stored) {
        for (const QByteArray& secret : secrets) {
            EXPECT_FALSE(value.contains(secret))
                << "stored value holds a secret: " << value.left(80).toHex().toStdString();
        }
    }
}

TEST_F(StoredSecretsTest, PasswordHashesAreSaltedPerUserAndSlow) {
    const ServerDatabase db(server());
    ASSERT_TRUE(db.openError().isEmpty()) << db.openError().toStdString();
    {
        QSqlQuery query(db.database());
        ASSERT_TRUE(
            query.exec(QStringLiteral("SELECT password_algorithm, password_iterations,"
                                      " password_salt, password_hash FROM users")));
        std::set<QByteArray> salts;
        int users = 0;
        while (query.next()) {
            ++users;
            EXPECT_EQ(query.value(0).toString(), QStringLiteral("pbkdf2-sha256"));
            EXPECT_GE(query.value(1).toInt(), 100000);
            // A salt of 16 bytes, and a hash of 32, the output length of SHA-256.
            EXPECT_EQ(query.value(2).toByteArray().size(), 16);
            EXPECT_EQ(query.value(3).toByteArray().size(), 32);
            salts.insert(query.value(2).toByteArray());
        }
        EXPECT_EQ(users, 3);
        // The set drops duplicates, so two users with the same salt would leave fewer than three.
        EXPECT_EQ(salts.size(), 3u);
    }
}

}  // namespace
}  // namespace kestrin::testing
