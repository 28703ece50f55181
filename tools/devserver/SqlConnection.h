// One named Qt SQL connection of this process: prepared statements with bound values only,
// and transactions that end in a commit or, on an exception, a rollback. A failure throws
// DatabaseError.
#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <functional>
#include <initializer_list>

namespace kestrin::devserver {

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

    QSqlQuery run(const QString& sql, std::initializer_list<QVariant> values = {});
    // The number of rows `sql` changed.
    int change(const QString& sql, std::initializer_list<QVariant> values = {});
    // The first column of the first row, or an invalid QVariant without a row.
    QVariant single(const QString& sql, std::initializer_list<QVariant> values = {});

    void inTransaction(const std::function<void()>& work);
    QStringList tables() const;

private:
    QSqlDatabase database() const;

    QString driver_;
    QString name_;
};

}  // namespace kestrin::devserver
