// The database of a test's server, opened by the test beside the server: the SQLite file of
// its data folder, or its PostgreSQL database when the suite runs on PostgreSQL. For tests
// that look at or change what is stored directly.
#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <initializer_list>

namespace kestrin::testing {

class DevServerProcess;

class ServerDatabase {
public:
    explicit ServerDatabase(const DevServerProcess& server);
    ~ServerDatabase();
    ServerDatabase(const ServerDatabase&) = delete;
    ServerDatabase& operator=(const ServerDatabase&) = delete;

    // Empty when the database is open; else why not.
    const QString& openError() const { return error_; }
    QSqlDatabase database() const;
    // The tables the server created.
    QStringList tables() const;
    // Runs `sql` with `values` bound; the error, or empty when it ran.
    QString run(const QString& sql, std::initializer_list<QVariant> values = {});

private:
    QString name_;
    QString error_;
};

}  // namespace kestrin::testing
