// Each connection has a name of its own, so several can be open in one process (a test, the
// server and the command line's --revoke all use the same code).
#include "SqlConnection.h"

#include <QSqlError>
#include <atomic>

#include "StorageRecords.h"

namespace kestrin::devserver {

SqlConnection::SqlConnection(const QString& driver) : driver_(driver) {
    static std::atomic<int> counter{0};
    name_ = QStringLiteral("kestrin-devserver-%1").arg(counter++);
    QSqlDatabase::addDatabase(driver, name_);
}

SqlConnection::~SqlConnection() {
    database().close();
    QSqlDatabase::removeDatabase(name_);
}

QSqlDatabase SqlConnection::database() const {
    return QSqlDatabase::database(name_, false);
}

void SqlConnection::open(const std::function<void(QSqlDatabase&)>& configure, const QString& what) {
    QSqlDatabase db = database();
    if (!db.isValid()) {
        throw DatabaseError("no Qt SQL driver " + driver_.toStdString() + " for " +
                            what.toStdString());
    }
    configure(db);
    if (!db.open()) {
        throw DatabaseError("cannot open " + what.toStdString() + ": " +
                            db.lastError().text().toStdString());
    }
}

QSqlQuery SqlConnection::run(const QString& sql, std::initializer_list<QVariant> values) {
    QSqlQuery query(database());
    // PostgreSQL prepares no schema statements; a statement without values has nothing to bind.
    if (values.size() == 0) {
        if (!query.exec(sql)) {
            throw DatabaseError("query failed: " + query.lastError().text().toStdString());
        }
        return query;
    }
    if (!query.prepare(sql)) {
        throw DatabaseError("prepare failed: " + query.lastError().text().toStdString());
    }
    for (const QVariant& value : values) query.addBindValue(value);
    if (!query.exec()) {
        throw DatabaseError("query failed: " + query.lastError().text().toStdString());
    }
    return query;
}

int SqlConnection::change(const QString& sql, std::initializer_list<QVariant> values) {
    return run(sql, values).numRowsAffected();
}

QVariant SqlConnection::single(const QString& sql, std::initializer_list<QVariant> values) {
    QSqlQuery query = run(sql, values);
    return query.next() ? query.value(0) : QVariant();
}

void SqlConnection::inTransaction(const std::function<void()>& work) {
    QSqlDatabase db = database();
    if (!db.transaction()) {
        throw DatabaseError("cannot begin a transaction: " + db.lastError().text().toStdString());
    }
    try {
        work();
    } catch (...) {
        db.rollback();
        throw;
    }
    if (!db.commit()) {
        const std::string why = db.lastError().text().toStdString();
        db.rollback();
        throw DatabaseError("cannot commit: " + why);
    }
}

QStringList SqlConnection::tables() const {
    return database().tables();
}

}  // namespace kestrin::devserver
