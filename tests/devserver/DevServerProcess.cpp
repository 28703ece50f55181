// The server flushes its "Listening on" line only once it accepts connections, so reading
// that line is the whole start-up handshake.
#include "DevServerProcess.h"

#include <sys/prctl.h>

#include <csignal>

#include <QDeadlineTimer>
#include <QDir>
#include <QUrl>

namespace kestrin::testing {

namespace {

constexpr int kStartTimeoutMs = 60'000;
constexpr int kStopTimeoutMs = 15'000;
const QString kListeningPrefix = QStringLiteral("Listening on ");

}  // namespace

DevServerProcess::DevServerProcess(const QStringList& arguments)
    : ownDir_(std::make_unique<QTemporaryDir>()) {
    dataDir_ = ownDir_->path();
    start(arguments);
}

DevServerProcess::DevServerProcess(const QString& dataDir, const QStringList& arguments)
    : dataDir_(dataDir) {
    start(arguments);
}

DevServerProcess::~DevServerProcess() {
    if (process_.state() == QProcess::NotRunning) return;
    process_.terminate();
    if (!process_.waitForFinished(kStopTimeoutMs)) {
        process_.kill();
        process_.waitForFinished(kStopTimeoutMs);
    }
}

void DevServerProcess::start(const QStringList& arguments) {
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // A test that crashes must not leave its server running: it would hold the test runner's
    // output open and keep the whole run waiting.
    process_.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    process_.start(QStringLiteral(KESTRIN_DEVSERVER_PATH),
                   QStringList{"--data", dataDir_, "--port", "0"} + arguments);
    if (!process_.waitForStarted(kStartTimeoutMs)) {
        startError_ = QStringLiteral("cannot start: ") + process_.errorString();
        return;
    }
    const QDeadlineTimer deadline(kStartTimeoutMs);
    while (!process_.canReadLine()) {
        if (deadline.hasExpired() || !process_.waitForReadyRead(int(deadline.remainingTime()))) {
            startError_ = QStringLiteral("no output; exit code %1").arg(process_.exitCode());
            return;
        }
    }
    const QString first = QString::fromUtf8(process_.readLine()).trimmed();
    output_ += first + QLatin1Char('\n');
    if (!first.startsWith(kListeningPrefix)) {
        startError_ = QStringLiteral("unexpected first line: ") + first;
        return;
    }
    baseUrl_ = first.mid(kListeningPrefix.size());
}

quint16 DevServerProcess::port() const {
    return quint16(QUrl(baseUrl_).port());
}

QString DevServerProcess::databasePath() const {
    return QDir(dataDir_).filePath(QStringLiteral("kestrin.sqlite"));
}

bool DevServerProcess::waitForOutput(const QString& text) {
    const QDeadlineTimer deadline(kStartTimeoutMs);
    while (true) {
        output_ += QString::fromUtf8(process_.readAllStandardOutput());
        if (output_.contains(text)) return true;
        if (deadline.hasExpired() || !process_.waitForReadyRead(int(deadline.remainingTime()))) {
            return false;
        }
    }
}

bool DevServerProcess::stop() {
    if (process_.state() == QProcess::NotRunning) return false;
    process_.terminate();
    if (!process_.waitForFinished(kStopTimeoutMs)) return false;
    return process_.exitStatus() == QProcess::NormalExit && process_.exitCode() == 0;
}

bool DevServerProcess::kill() {
    if (process_.state() == QProcess::NotRunning) return false;
    process_.kill();
    return process_.waitForFinished(kStopTimeoutMs);
}

}  // namespace kestrin::testing
