// One named Qt SQL connection of this process: prepared statements with bound values only,
// and transactions that end in a commit or, on an exception, a rollback. A failure throws
// DatabaseError.
//
// A statement is prepared once and kept for the next run of the same text (PostgreSQL's
// driver otherwise prepares, runs and deallocates it on the server: three round trips each
// time). The rows of a run own its statement until they go, so a statement whose rows are
// still being read is never run again under them.
#pragma once

#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <functional>
#include <initializer_list>

namespace kestrin::devserver {

class SqlConnection;

// The rows of one run of a statement.
class SqlRows {
public:
    SqlRows(SqlConnection* home, QString sql, QSqlQuery query);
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
    // the error.
    void open(const std::function<void(QSqlDatabase&)>& configure, const QString& what);

    SqlRows run(const QString& sql, std::initializer_list<QVariant> values = {});
    // The number of rows `sql` changed.
    int change(const QString& sql, std::initializer_list<QVariant> values = {});
    // The first column of the first row, or an invalid QVariant without a row.
    QVariant single(const QString& sql, std::initializer_list<QVariant> values = {});

    void inTransaction(const std::function<void()>& work);
    QStringList tables() const;
    QSqlDatabase database() const;

private:
    friend class SqlRows;
    void keep(const QString& sql, const QSqlQuery& query);

    QString driver_;
    QString name_;
    QHash<QString, QSqlQuery> prepared_;  // statements not in use, by their text
};

}  // namespace kestrin::devserver
