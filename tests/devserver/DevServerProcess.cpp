// The server flushes its "Listening on" line only once it accepts connections, so reading
// that line is the whole start-up handshake.
#include "DevServerProcess.h"

#include <sys/prctl.h>

#include <csignal>

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QUrl>
#include <set>
#include <stdexcept>

namespace kestrin::testing {

namespace {

// Starts the server executable as a child process, learns its address from its first output line
// and ends it again, and gives a data folder its own database when the suite runs on PostgreSQL. A
// database name is computed from the folder's path, and a process-wide set remembers which
// databases already exist. Both constructors end in start(), which sets baseUrl_ on success and
// startError_ on failure. The output read from the child gathers in output_, where waitForOutput()
// searches it.
constexpr int kStartTimeoutMs = 60'000;
constexpr int kStopTimeoutMs = 15'000;
const QString kListeningPrefix = QStringLiteral("Listening on ");

QString postgresServer() {
    return qEnvironmentVariable("KESTRIN_TEST_POSTGRES_URL");
}

// The database of a data folder: named after the folder's path, so every server and command
// given that folder finds the same one.
QString databaseName(const QString& dataDir) {
    const QByteArray path = QFileInfo(dataDir).absoluteFilePath().toUtf8();
    // The prefix has 13 characters and the shortened hash 24, so a name has 37, within
    // PostgreSQL's default limit of 63 bytes however long the path is.
    return QStringLiteral("kestrin_test_") +
           QString::fromLatin1(
               QCryptographicHash::hash(path, QCryptographicHash::Sha256).toHex().left(24));
}

// Runs a PostgreSQL client program (createdb, dropdb) against the suite's cluster; the error
// it printed, or empty when it succeeded.
QString runClient(const QString& program, const QString& database) {
    const QUrl server(postgresServer());
    QProcess client;
    client.setProcessChannelMode(QProcess::MergedChannels);
    // Port 5432 is used when the URL names none.
    client.start(program, {"--host", server.host(), "--port", QString::number(server.port(5432)),
                           "--username", server.userName(), database});
    // This is false both when the program could not be started and when it ran out of time;
    // errorString() tells which.
    if (!client.waitForFinished(kStartTimeoutMs)) {
        return program + QStringLiteral(": ") + client.errorString();
    }
    if (client.exitStatus() == QProcess::NormalExit && client.exitCode() == 0) return {};
    return program + QStringLiteral(": ") + QString::fromUtf8(client.readAll()).trimmed();
}

// The databases this process has created and not dropped.
std::set<QString>& createdDatabases() {
    // The set outlives each server object, so a second server or command on the same folder reuses
    // the database instead of running createdb again.
    static std::set<QString> names;
    return names;
}

}  // namespace

bool DevServerProcess::onPostgres() {
    return !postgresServer().isEmpty();
}

QStringList DevServerProcess::storageArguments(const QString& dataDir) {
    return QStringList{"--data", dataDir} + databaseArguments(dataDir);
}

QStringList DevServerProcess::databaseArguments(const QString& dataDir) {
    if (!onPostgres()) return {};
    const QString name = databaseName(dataDir);
    if (!createdDatabases().contains(name)) {
        const QString error = runClient(QStringLiteral("createdb"), name);
        if (!error.isEmpty()) throw std::runtime_error(error.toStdString());
        // The name is recorded only after createdb succeeded, so a failed attempt is made again by
        // the next call.
        createdDatabases().insert(name);
    }
    return QStringList{"--database", postgresServer() + QLatin1Char('/') + name};
}

DevServerProcess::CommandResult DevServerProcess::runCommand(const QString& dataDir,
                                                             const QStringList& arguments,
                                                             const QByteArray& input) {
    QProcess process;
    // A failed createdb throws out of storageArguments() before the process starts, and the
    // exception reaches the caller.
    process.start(QStringLiteral(KESTRIN_DEVSERVER_PATH), storageArguments(dataDir) + arguments);
    process.write(input);
    // A command that reads its input to the end would otherwise wait until the timeout.
    process.closeWriteChannel();
    CommandResult result;
    // A timeout or a crash leaves exitCode at -1 and drops whatever the command printed.
    if (!process.waitForFinished(kStartTimeoutMs) || process.exitStatus() != QProcess::NormalExit) {
        return result;
    }
    result.exitCode = process.exitCode();
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

DevServerProcess::DevServerProcess(const QStringList& arguments)
    : ownDir_(std::make_unique<QTemporaryDir>()) {
    dataDir_ = ownDir_->path();
    databaseDir_ = dataDir_;
    start(arguments);
}

// ownDir_ stays null here, which makes the destructor leave both the folder and its database in
// place for the caller.
DevServerProcess::DevServerProcess(const QString& dataDir, const QStringList& arguments,
                                   const QString& databaseOf)
    : dataDir_(dataDir), databaseDir_(databaseOf.isEmpty() ? dataDir : databaseOf) {
    start(arguments);
}

DevServerProcess::~DevServerProcess() {
    // The server has to be gone before dropdb runs, as PostgreSQL refuses to drop a database that
    // still has connections, and before ownDir_ deletes the folder.
    if (process_.state() != QProcess::NotRunning) {
        process_.terminate();
        if (!process_.waitForFinished(kStopTimeoutMs)) {
            process_.kill();
            process_.waitForFinished(kStopTimeoutMs);
        }
    }
    // A folder of its own goes away with the server, and so does its database; it stays
    // while another server still uses it, until the cluster is dropped.
    const QString name = databaseName(dataDir_);
    // When dropdb fails, the name stays in the set, since the database still exists.
    if (ownDir_ && createdDatabases().contains(name) &&
        runClient(QStringLiteral("dropdb"), name).isEmpty()) {
        createdDatabases().erase(name);
    }
}

void DevServerProcess::start(const QStringList& arguments) {
    // Only standard error goes straight to the test's own; standard output stays readable for the
    // first line below.
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // A test that crashes must not leave its server running: it would hold the test runner's
    // output open and keep the whole run waiting.
    process_.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    // The folder and the database are chosen separately: with databaseOf given, the files live in
    // dataDir_ while the database belongs to databaseDir_.
    QStringList storage{"--data", dataDir_};
    try {
        storage += databaseArguments(databaseDir_);
    } catch (const std::exception& error) {
        startError_ = QString::fromUtf8(error.what());
        return;
    }
    process_.start(QStringLiteral(KESTRIN_DEVSERVER_PATH),
                   storage + QStringList{"--port", "0"} + arguments);
    if (!process_.waitForStarted(kStartTimeoutMs)) {
        startError_ = QStringLiteral("cannot start: ") + process_.errorString();
        return;
    }
    // One deadline covers all the waits: if the first bytes come after 40 s, 20 s remain for the
    // rest of the line. The loop is needed because a read may bring only part of a line.
    const QDeadlineTimer deadline(kStartTimeoutMs);
    while (!process_.canReadLine()) {
        if (deadline.hasExpired() || !process_.waitForReadyRead(int(deadline.remainingTime()))) {
            startError_ = QStringLiteral("no output; exit code %1").arg(process_.exitCode());
            return;
        }
    }
    const QString first = QString::fromUtf8(process_.readLine()).trimmed();
    // The line has been taken from the process, so it is added here for waitForOutput() and
    // output() to see it too.
    output_ += first + QLatin1Char('\n');
    if (!first.startsWith(kListeningPrefix)) {
        startError_ = QStringLiteral("unexpected first line: ") + first;
        return;
    }
    // started() tests this value, so it is set only once the whole line has been accepted.
    baseUrl_ = first.mid(kListeningPrefix.size());
}

quint16 DevServerProcess::port() const {
    // Needs a started server: an empty URL has port -1, which the cast turns into 65535.
    return quint16(QUrl(baseUrl_).port());
}

QString DevServerProcess::databasePath() const {
    return QDir(dataDir_).filePath(QStringLiteral("kestrin.sqlite"));
}

QString DevServerProcess::databaseUrl() const {
    if (!onPostgres()) return {};
    // This only computes the name; the database is created by databaseArguments().
    return postgresServer() + QLatin1Char('/') + databaseName(databaseDir_);
}

bool DevServerProcess::waitForOutput(const QString& text) {
    const QDeadlineTimer deadline(kStartTimeoutMs);
    while (true) {
        // Output is appended before the search, so text split over two reads is found, and text
        // that arrived earlier matches at once.
        output_ += QString::fromUtf8(process_.readAllStandardOutput());
        if (output_.contains(text)) return true;
        if (deadline.hasExpired() || !process_.waitForReadyRead(int(deadline.remainingTime()))) {
            return false;
        }
    }
}

bool DevServerProcess::stop() {
    // A server that ended before this call counts as a failure, whatever its exit code.
    if (process_.state() == QProcess::NotRunning) return false;
    process_.terminate();
    // On a timeout the server is left running, and the destructor later ends it by force.
    if (!process_.waitForFinished(kStopTimeoutMs)) return false;
    return process_.exitStatus() == QProcess::NormalExit && process_.exitCode() == 0;
}

bool DevServerProcess::kill() {
    if (process_.state() == QProcess::NotRunning) return false;
    process_.kill();
    return process_.waitForFinished(kStopTimeoutMs);
}

}  // namespace kestrin::testing
