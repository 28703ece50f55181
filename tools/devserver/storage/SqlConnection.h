// One named Qt SQL connection of this process: prepared statements with bound values only,
// and transactions that end in a commit or, on an exception, a rollback. A failure throws
// DatabaseError.
//
// A statement is prepared once and kept for the next run of the same text (PostgreSQL's
// driver otherwise prepares, runs and deallocates it on the server: three round trips each
// time). The rows of a run own its statement until they go, so a statement whose rows are
// still being read is never run again under them.
//
// A PostgreSQL connection can be lost (the database restarts, fails over, or ends it). The
// failing statement notices (SqlConnectionLoss.h) and throws DatabaseUnavailable; the
// connection is opened again before a later statement, on ReconnectSchedule's times, and
// until it is, statements throw DatabaseUnavailable at once. A read outside a transaction is
// run again once on the reopened connection; a transaction only when its caller says it may
// be (Retry::once). Loss and recovery are logged to standard error.
#pragma once

#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <functional>
#include <initializer_list>

#include "storage/ReconnectSchedule.h"

namespace kestrin::devserver {

class SqlConnection;

// The rows of one run of a statement.
class SqlRows {
public:
    SqlRows(SqlConnection* home, QString sql, QSqlQuery query, quint64 opening = 0);
    ~SqlRows();
    SqlRows(SqlRows&& other) noexcept;
    SqlRows& operator=(SqlRows&&) = delete;
    SqlRows(const SqlRows&) = delete;
    SqlRows& operator=(const SqlRows&) = delete;

    bool next() { return query_.next(); }
    QVariant value(int column) const { return query_.value(column); }
    int numRowsAffected() const { return query_.numRowsAffected(); }
    // Lets go of the rows; the statement can run again.
    void finish() { query_.finish(); }

private:
    SqlConnection* home_;  // takes the statement back; null: not kept
    QString sql_;
    quint64 opening_;  // which opening of the connection prepared it
    QSqlQuery query_;
};

class SqlConnection {
public:
    // Adds a connection with this Qt SQL driver ("QSQLITE", "QPSQL"), not yet open.
    explicit SqlConnection(const QString& driver);
    ~SqlConnection();
    SqlConnection(const SqlConnection&) = delete;
    SqlConnection& operator=(const SqlConnection&) = delete;

    // Opens the connection once `configure` has set its names; `what` names the database in
    // the error. `setup` runs after this and every later opening.
    void open(const std::function<void(QSqlDatabase&)>& configure, const QString& what,
              const QStringList& setup = {});

    SqlRows run(const QString& sql, std::initializer_list<QVariant> values = {});
    // The number of rows `sql` changed.
    int change(const QString& sql, std::initializer_list<QVariant> values = {});
    // The first column of the first row, or an invalid QVariant without a row.
    QVariant single(const QString& sql, std::initializer_list<QVariant> values = {});

    // Whether a transaction cut by a lost connection may run again from its start: only when
    // running it twice keeps what once does (a save's revision check sees to that).
    enum class Retry { never, once };
    void inTransaction(const std::function<void()>& work, Retry retry = Retry::never);
    QStringList tables() const;
    QSqlDatabase database() const;

private:
    friend class SqlRows;
    void keep(const QString& sql, const QSqlQuery& query, quint64 opening);
    SqlRows runOnce(const QString& sql, std::initializer_list<QVariant> values);
    void transactionOnce(const std::function<void()>& work);
    // Throws DatabaseUnavailable when the connection is lost, else DatabaseError.
    [[noreturn]] void fail(const char* what, const QSqlError& error);
    // Reopens a lost connection when its schedule allows; throws DatabaseUnavailable unless
    // the connection is usable.
    void reopenIfLost();
    void discardStatements();

    QString driver_;
    QString name_;
    QHash<QString, QSqlQuery> prepared_;  // statements not in use, by their text
    QString what_;
    QStringList setup_;
    bool lost_ = false;
    bool inTransaction_ = false;
    quint64 opening_ = 0;
    ReconnectSchedule schedule_;
};

}  // namespace kestrin::devserver
