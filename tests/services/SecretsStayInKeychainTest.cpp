// Passwords and tokens live in the credential store only: after a start that migrates an old
// settings file, two sign-ins against the development server, a sync and a download, no file
// under the app's data folder, no line on standard output or error and no Qt message holds any
// of them — and the credential store gives every one of them back.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QCoroTask>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>
#include <variant>

#include "DevServerProcess.h"
#include "model/SavedAccount.h"
#include "model/User.h"
#include "services/network/KestrinApiClient.h"
#include "services/storage/AppDefaults.h"
#include "services/storage/AppPaths.h"
#include "services/storage/DeviceStorage.h"
#include "services/storage/KeychainSecureStore.h"
#include "services/storage/SettingsStore.h"

namespace kestrin::services {
namespace {

// Runs the event loop until the task completes, so the test can be written as plain sequential
// steps.
template <class T>
T await(QCoro::Task<T> task) {
    return QCoro::waitFor(std::move(task));
}

// Sends file descriptors 1 and 2 and Qt's messages into a file while it lives.
class CapturedOutput {
public:
    explicit CapturedOutput(const QString& path) : file_(path) {
        // Empties the stdio buffers first, or text printed before the capture would be written
        // into the file later.
        std::fflush(stdout);
        std::fflush(stderr);
        file_.open(QIODevice::WriteOnly);
        savedOut_ = dup(1);
        savedErr_ = dup(2);
        // Redirecting the descriptors themselves also catches output that bypasses stdio. Both
        // come from one open file and share its write position, so standard output and standard
        // error do not overwrite each other.
        dup2(file_.handle(), 1);
        dup2(file_.handle(), 2);
        // Qt takes a plain function pointer here, so the lambda captures nothing and reaches the
        // file through the redirected stderr.
        previousHandler_ = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext&, const QString& message) {
                std::fprintf(stderr, "%s\n", message.toUtf8().constData());
            });
    }
    ~CapturedOutput() {
        // Must come before the descriptors are restored, or the last buffered lines would go to
        // the real output and escape the search.
        std::fflush(stdout);
        std::fflush(stderr);
        qInstallMessageHandler(previousHandler_);
        // Puts the original targets back; the saved duplicates are closed only after that. file_
        // closes later still, as a member destroyed after this body.
        dup2(savedOut_, 1);
        dup2(savedErr_, 2);
        close(savedOut_);
        close(savedErr_);
    }

private:
    QFile file_;
    int savedOut_ = -1;
    int savedErr_ = -1;
    QtMessageHandler previousHandler_ = nullptr;
};

// Each value is distinct, so a hit names the secret that leaked.
const QByteArray kLegacyPassword = "legacy-password-7f3a9c";
const QByteArray kLegacyToken = "legacy-token-51d0e2";
const QByteArray kLegacyAccountPassword = "legacy-account-password-c4b817";
const QByteArray kAlexPassword = "demo-alex-2026";
const QByteArray kSamPassword = "demo-sam-2026";

// What an older version of the app left behind: secrets in the clear in the settings file.
void writeOldSettings(const AppPaths& paths) {
    SettingsStore settings(paths.settingsFile());
    settings.setText(QStringLiteral("kestrin_saved_password"),
                     QString::fromLatin1(kLegacyPassword));
    settings.setText(QStringLiteral("kestrin_remember_token"), QString::fromLatin1(kLegacyToken));
    SavedAccount account{"https://old.kestrin.test", "old@kestrin.test",
                         kLegacyAccountPassword.toStdString(), "Old Account"};
    // The saved accounts are stored as one JSON array in text form, here with a single entry that
    // should later show up as the third account.
    const Json accounts = Json::array({account.toJson()});
    settings.setBytes(QStringLiteral("kestrin_saved_accounts"),
                      QByteArray::fromStdString(accounts.dump()));
}

// Each call builds new storage and a new KeychainSecureStore over the same paths, so a second call
// stands for a restart of the app.
std::unique_ptr<KestrinApiClient> clientOver(const AppPaths& paths) {
    AppDefaults defaults = AppDefaults::fromEnvironment();
    return std::make_unique<KestrinApiClient>(
        std::make_unique<DeviceStorage>(paths, defaults, std::make_shared<KeychainSecureStore>()));
}

// Every file under `folder` whose bytes contain `secret`.
QStringList filesHolding(const QString& folder, const QByteArray& secret) {
    QStringList holding;
    // Hidden files are included, because a secret left in a dot file counts as well.
    QDirIterator files(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (file.open(QIODevice::ReadOnly) && file.readAll().contains(secret)) {
            holding << file.fileName();
        }
    }
    return holding;
}

TEST(SecretsStayInKeychain, NoFileOrOutputHoldsAPasswordOrToken) {
    testing::DevServerProcess server;
    ASSERT_TRUE(server.started()) << server.startError().toStdString();
    // Holds both the app's data and the captured output, so one recursive search covers the two.
    QTemporaryDir data;
    const AppPaths paths = AppPaths::under(data.path());
    writeOldSettings(paths);

    QByteArray samToken;
    std::int64_t alexId = 0;
    {
        // Declared before the client, hence destroyed after it: messages printed while the client
        // shuts down are captured too.
        CapturedOutput output(data.filePath("output.txt"));
        auto client = clientOver(paths);
        await(client->storesReady());
        DeviceStorage& storage = client->defaults();

        // The order of the two sign-ins is relied on below: the second account's password must be
        // the remembered one, and its entry comes first in the list.
        for (const auto& [email, password] :
             {std::pair{"sam@demo.kestrin.example", kSamPassword},
              std::pair{"alex@demo.kestrin.example", kAlexPassword}}) {
            storage.setBaseUrl(server.baseUrl());
            const auto signedIn =
                await(client->login(QString::fromLatin1(email), QString::fromLatin1(password)));
            ASSERT_TRUE(std::holds_alternative<User>(signedIn));
            const User& user = std::get<User>(signedIn);
            await(storage.saveAccountCredentials(server.baseUrl(), QString::fromLatin1(email),
                                                 QString::fromLatin1(password),
                                                 QString::fromStdString(user.name)));
            // Keeps the first account's token, which the second sign-in will replace. alexId is
            // assigned in both passes and ends up with the second user's id, the one whose session
            // is current for the sync.
            if (email[0] == 's') samToken = QByteArray::fromStdString(*user.rememberToken);
            alexId = user.id;
        }
        const auto synced = await(client->fetchServerData(alexId));
        ASSERT_TRUE(std::holds_alternative<protocol::ServerSyncPayload>(synced));
        const auto& drawings = std::get<protocol::ServerSyncPayload>(synced).drawings;
        // front() below is undefined on an empty list, so this has to stop the test.
        ASSERT_FALSE(drawings.empty());
        const QString blueprint = storage.blueprintsDirectory() + "/drawing_1.pdf";
        const auto downloaded = await(client->downloadBlueprintFile(
            QString::fromStdString(drawings.front().originalPath), blueprint));
        ASSERT_TRUE(std::holds_alternative<std::monostate>(downloaded));
        ASSERT_TRUE(storage.saveLocalDrawingsManifest(drawings));
    }

    // The credential store holds what the settings file no longer does.
    auto restarted = clientOver(paths);
    // Only what was persisted can answer from here on, since the first client went away with the
    // block above.
    await(restarted->storesReady());
    DeviceStorage& storage = restarted->defaults();
    const auto token = await(storage.rememberToken());
    ASSERT_TRUE(token.has_value());
    // An empty token would be found in every file, because any byte array contains the empty one.
    ASSERT_FALSE(token->isEmpty());
    // Two different tokens also make the search below cover both the replaced one and the current
    // one.
    EXPECT_NE(token->toUtf8(), samToken) << "the last sign-in's token is remembered";
    EXPECT_EQ(await(storage.savedPassword()), QString::fromLatin1(kAlexPassword));
    const auto accounts = await(storage.getSavedAccounts());
    // Two sign-ins plus the migrated account, latest saved first. ASSERT, because the lines below
    // index into the list.
    ASSERT_EQ(accounts.size(), 3u);
    EXPECT_EQ(accounts[0].password, kAlexPassword.toStdString());
    EXPECT_EQ(accounts[1].password, kSamPassword.toStdString());
    EXPECT_EQ(accounts[2].password, kLegacyAccountPassword.toStdString());
    ASSERT_TRUE(storage.getCachedUser().has_value());

    // If either file were missing, the search would find nothing in it and pass without proving
    // anything.
    for (const QString& written : {paths.settingsFile(), data.filePath("output.txt")}) {
        ASSERT_TRUE(QFile::exists(written)) << written.toStdString();
    }
    // Covers the migrated secrets, both sign-in passwords and both tokens.
    const QList<QByteArray> secrets{kLegacyPassword, kLegacyToken, kLegacyAccountPassword,
                                    kAlexPassword,   kSamPassword, samToken,
                                    token->toUtf8()};
    for (const QByteArray& secret : secrets) {
        SCOPED_TRACE(secret.toStdString());
        // Comparing with an empty list instead of testing for emptiness makes a failure print the
        // paths of the files at fault.
        EXPECT_EQ(filesHolding(data.path(), secret), QStringList());
    }
}

}  // namespace
}  // namespace kestrin::services
