// Each connection has a name of its own, so several can be open in one process (a test, the
// server and the command line's --revoke all use the same code).
#include "SqlConnection.h"

#include <QSqlError>
#include <atomic>
#include <utility>

#include "StorageRecords.h"

namespace kestrin::devserver {

SqlConnection::SqlConnection(const QString& driver) : driver_(driver) {
    // Atomic, so connections made on different threads still get different names:
    // "kestrin-devserver-0", then "kestrin-devserver-1".
    static std::atomic<int> counter{0};
    name_ = QStringLiteral("kestrin-devserver-%1").arg(counter++);
    QSqlDatabase::addDatabase(driver, name_);
}

// Statements kept at most: the server's own are far fewer.
constexpr qsizetype kKeptStatements = 256;

SqlRows::SqlRows(SqlConnection* home, QString sql, QSqlQuery query)
    : home_(home), sql_(std::move(sql)), query_(std::move(query)) {}

// Nulling the source's home makes its destructor return early, so a statement is handed back once,
// by the last owner.
SqlRows::SqlRows(SqlRows&& other) noexcept
    : home_(std::exchange(other.home_, nullptr)),
      sql_(std::move(other.sql_)),
      query_(std::move(other.query_)) {}

SqlRows::~SqlRows() {
    if (home_ == nullptr) return;
    // Ends the result set before the statement is kept, so no open cursor lingers in the table.
    query_.finish();
    home_->keep(sql_, query_);
}

void SqlConnection::keep(const QString& sql, const QSqlQuery& query) {
    // Two overlapping runs of one text each prepare a statement; the first to come back is kept
    // and the other dropped. A full table evicts nothing and just takes no more.
    if (prepared_.size() < kKeptStatements && !prepared_.contains(sql)) {
        prepared_.insert(sql, query);
    }
}

SqlConnection::~SqlConnection() {
    // Qt wants no query left on a connection that is removed, so the kept ones go first. SqlRows
    // from run() with values point back here and must be gone by now.
    prepared_.clear();
    database().close();
    QSqlDatabase::removeDatabase(name_);
}

QSqlDatabase SqlConnection::database() const {
    // False keeps Qt from opening the connection as a side effect of looking it up; open() does
    // that after configuring it.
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

SqlRows SqlConnection::run(const QString& sql, std::initializer_list<QVariant> values) {
    // PostgreSQL prepares no schema statements; a statement without values has nothing to bind.
    if (values.size() == 0) {
        QSqlQuery query(database());
        if (!query.exec(sql)) {
            throw DatabaseError("query failed: " + query.lastError().text().toStdString());
        }
        return SqlRows(nullptr, sql, std::move(query));
    }
    QSqlQuery query;
    if (const auto kept = prepared_.find(sql); kept != prepared_.end()) {
        // Taken out of the table while in use, so a nested run of the same text finds nothing and
        // prepares its own. If exec() fails below, the statement is discarded and the next run
        // prepares afresh.
        query = std::move(*kept);
        prepared_.erase(kept);
    } else {
        query = QSqlQuery(database());
        if (!query.prepare(sql)) {
            throw DatabaseError("prepare failed: " + query.lastError().text().toStdString());
        }
    }
    int position = 0;
    // Values bind by position from 0, in the order of the placeholders, replacing those of the
    // previous run.
    for (const QVariant& value : values) query.bindValue(position++, value);
    if (!query.exec()) {
        throw DatabaseError("query failed: " + query.lastError().text().toStdString());
    }
    return SqlRows(this, sql, std::move(query));
}

int SqlConnection::change(const QString& sql, std::initializer_list<QVariant> values) {
    return run(sql, values).numRowsAffected();
}

QVariant SqlConnection::single(const QString& sql, std::initializer_list<QVariant> values) {
    SqlRows query = run(sql, values);
    // The value is read out before the rows' destructor finishes the statement and returns it.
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
        // Read before the rollback, which may overwrite the connection's last error.
        const std::string why = db.lastError().text().toStdString();
        db.rollback();
        throw DatabaseError("cannot commit: " + why);
    }
}

QStringList SqlConnection::tables() const {
    return database().tables();
}

}  // namespace kestrin::devserver
