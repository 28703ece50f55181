// The database of a test's server, opened by the test beside the server: the SQLite file of
// its data folder, or its PostgreSQL database when the suite runs on PostgreSQL. For tests
// that look at or change what is stored directly.
#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <initializer_list>
#include <memory>

#include "storage/SqlConnection.h"

namespace kestrin::testing {

class DevServerProcess;

class ServerDatabase {
public:
    explicit ServerDatabase(const DevServerProcess& server);

    // Empty when the database is open; else why not.
    const QString& openError() const { return error_; }
    QSqlDatabase database() const { return connection_->database(); }
    // The tables the server created.
    QStringList tables() const { return connection_->tables(); }
    // Runs `sql` with `values` bound; the error, or empty when it ran.
    QString run(const QString& sql, std::initializer_list<QVariant> values = {});

private:
    std::unique_ptr<devserver::SqlConnection> connection_;
    QString error_;
};

}  // namespace kestrin::testing
