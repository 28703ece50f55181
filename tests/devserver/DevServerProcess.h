// Runs the real kestrin-devserver executable for a test: a fresh data folder, a free port
// read from the server's first output line, and a clean stop at the end.
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

namespace kestrin::testing {

class DevServerProcess {
public:
    // Starts the server with `--data <fresh folder> --port 0` followed by `arguments`, and
    // waits until it listens. started() tells whether that worked; startError() why not.
    explicit DevServerProcess(const QStringList& arguments = {"--seed", "demo"});
    // Starts on an existing data folder (kept by the caller).
    DevServerProcess(const QString& dataDir, const QStringList& arguments);
    ~DevServerProcess();
    DevServerProcess(const DevServerProcess&) = delete;
    DevServerProcess& operator=(const DevServerProcess&) = delete;

    bool started() const { return !baseUrl_.isEmpty(); }
    const QString& startError() const { return startError_; }
    const QString& baseUrl() const { return baseUrl_; }
    quint16 port() const;
    const QString& dataDir() const { return dataDir_; }
    qint64 processId() const { return process_.processId(); }
    QString databasePath() const;
    // Waits until standard output holds `text`; true when it does.
    bool waitForOutput(const QString& text);
    const QString& output() const { return output_; }

    // SIGTERM, then waits; true when the server ended by itself with exit code 0.
    bool stop();
    // SIGKILL, then waits: the server dies wherever it is. True when it had been running.
    bool kill();

private:
    void start(const QStringList& arguments);

    std::unique_ptr<QTemporaryDir> ownDir_;
    QString dataDir_;
    QProcess process_;
    QString output_;
    QString baseUrl_;
    QString startError_;
};

}  // namespace kestrin::testing
