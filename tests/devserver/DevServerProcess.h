// Runs the real kestrin-devserver executable for a test: a fresh data folder, a free port
// read from the server's first output line, and a clean stop at the end.
//
// The suite runs on either storage of the server. With KESTRIN_TEST_POSTGRES_URL set
// (postgresql://USER@HOST:PORT, as scripts/with-postgres.sh sets it) every data folder gets a
// PostgreSQL database of its own, created on first use and passed with --database, so servers
// started on one folder share it as they would share its SQLite file. The password stays in
// PGPASSWORD, which the server's client library reads.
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
    // Starts on an existing data folder (kept by the caller); on PostgreSQL with the database
    // of the folder `databaseOf` (by default the data folder's own), so that servers with
    // folders of their own can share one database.
    DevServerProcess(const QString& dataDir, const QStringList& arguments,
                     const QString& databaseOf = {});
    ~DevServerProcess();
    DevServerProcess(const DevServerProcess&) = delete;
    DevServerProcess& operator=(const DevServerProcess&) = delete;

    bool started() const { return !baseUrl_.isEmpty(); }
    const QString& startError() const { return startError_; }
    const QString& baseUrl() const { return baseUrl_; }
    quint16 port() const;
    const QString& dataDir() const { return dataDir_; }
    qint64 processId() const { return process_.processId(); }
    // The SQLite file of the data folder; unused when the suite runs on PostgreSQL.
    QString databasePath() const;
    // The PostgreSQL database of the data folder, or empty when the suite runs on SQLite.
    QString databaseUrl() const;

    // Whether the suite runs on PostgreSQL.
    static bool onPostgres();
    // "--data DIR", and "--database URL" on PostgreSQL: what every command of the server
    // (serving, or one-shot such as --revoke) is given for that folder's storage.
    static QStringList storageArguments(const QString& dataDir);
    // "--database URL" of the folder's database on PostgreSQL; nothing on SQLite.
    static QStringList databaseArguments(const QString& dataDir);

    struct CommandResult {
        int exitCode = -1;  // -1: it did not finish
        QString out;
        QString err;
    };
    // Runs a one-shot command of the server (--revoke, --audit, an administration command) on
    // the storage of `dataDir`, with `input` as its standard input.
    static CommandResult runCommand(const QString& dataDir, const QStringList& arguments,
                                    const QByteArray& input = {});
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
    QString databaseDir_;  // whose database the server uses on PostgreSQL
    QProcess process_;
    QString output_;
    QString baseUrl_;
    QString startError_;
};

}  // namespace kestrin::testing
