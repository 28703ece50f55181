// Each connection has a name of its own, so several can be open in one process (a test, the
// server and the command line's --revoke all use the same code).
#include "storage/SqlConnection.h"

#include <QSqlError>
#include <atomic>
#include <cstdio>
#include <utility>

#include "storage/SqlConnectionLoss.h"
#include "storage/StorageRecords.h"

namespace kestrin::devserver {

SqlConnection::SqlConnection(const QString& driver) : driver_(driver) {
    static std::atomic<int> counter{0};
    name_ = QStringLiteral("kestrin-devserver-%1").arg(counter++);
    QSqlDatabase::addDatabase(driver, name_);
}

// Statements kept at most: the server's own are far fewer.
constexpr qsizetype kKeptStatements = 256;

namespace {

void logLine(const QString& text) {
    std::fprintf(stderr, "kestrin-devserver: %s\n", text.toUtf8().constData());
}

// Reads cannot change anything, so one that met a lost connection runs again on the new one.
bool isRead(const QString& sql) {
    return sql.startsWith(QLatin1String("SELECT "), Qt::CaseInsensitive);
}

double seconds(std::chrono::steady_clock::duration duration) {
    return std::chrono::duration<double>(duration).count();
}

}  // namespace

SqlRows::SqlRows(SqlConnection* home, QString sql, QSqlQuery query, quint64 opening)
    : home_(home), sql_(std::move(sql)), opening_(opening), query_(std::move(query)) {}

SqlRows::SqlRows(SqlRows&& other) noexcept
    : home_(std::exchange(other.home_, nullptr)),
      sql_(std::move(other.sql_)),
      opening_(other.opening_),
      query_(std::move(other.query_)) {}

SqlRows::~SqlRows() {
    if (home_ == nullptr) return;
    query_.finish();
    home_->keep(sql_, query_, opening_);
}

void SqlConnection::keep(const QString& sql, const QSqlQuery& query, quint64 opening) {
    // A statement prepared before the connection was reopened is unknown to the new one.
    if (opening == opening_ && prepared_.size() < kKeptStatements && !prepared_.contains(sql)) {
        prepared_.insert(sql, query);
    }
}

SqlConnection::~SqlConnection() {
    prepared_.clear();
    database().close();
    QSqlDatabase::removeDatabase(name_);
}

QSqlDatabase SqlConnection::database() const {
    return QSqlDatabase::database(name_, false);
}

void SqlConnection::open(const std::function<void(QSqlDatabase&)>& configure, const QString& what,
                         const QStringList& setup) {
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
    what_ = what;
    setup_ = setup;
    for (const QString& statement : setup_) runOnce(statement, {});
}

void SqlConnection::fail(const char* what, const QSqlError& error) {
    const std::string message = std::string(what) + ": " + error.text().toStdString();
    if (!connectionLost(database(), error)) throw DatabaseError(message);
    if (!lost_) {
        lost_ = true;
        schedule_.lost(ReconnectSchedule::Clock::now());
        logLine(QStringLiteral("lost the connection to %1 (%2); reopening it")
                    .arg(what_, error.text().simplified()));
    }
    throw DatabaseUnavailable(message);
}

void SqlConnection::discardStatements() {
    // Each kept statement deallocates itself on the connection it was prepared on, which is
    // gone: the driver warns once per statement, which says nothing here.
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    prepared_.clear();
    qInstallMessageHandler(previous);
}

void SqlConnection::reopenIfLost() {
    if (!lost_) return;
    if (!schedule_.due(ReconnectSchedule::Clock::now())) {
        throw DatabaseUnavailable("the database connection is not back yet");
    }
    discardStatements();
    ++opening_;
    QSqlDatabase db = database();
    db.close();
    try {
        if (!db.open()) {
            throw DatabaseError("cannot reopen: " + db.lastError().text().toStdString());
        }
        for (const QString& statement : setup_) runOnce(statement, {});
    } catch (const DatabaseError& error) {
        // A database that refuses connections for now (starting, shutting down, not
        // reachable) is still lost, whatever the error says.
        if (schedule_.failedAttempts() == 0) {
            logLine(QStringLiteral("cannot reopen the connection to %1 yet: %2")
                        .arg(what_, QString::fromUtf8(error.what()).simplified()));
        }
        schedule_.attemptFailed(ReconnectSchedule::Clock::now());
        throw DatabaseUnavailable(error.what());
    }
    lost_ = false;
    logLine(QStringLiteral("the connection to %1 is back after %2 s (%3 failed attempts)")
                .arg(what_)
                .arg(seconds(schedule_.outage(ReconnectSchedule::Clock::now())), 0, 'f', 1)
                .arg(schedule_.failedAttempts()));
}

SqlRows SqlConnection::run(const QString& sql, std::initializer_list<QVariant> values) {
    if (inTransaction_) {
        if (lost_) throw DatabaseUnavailable("the database connection was lost");
        return runOnce(sql, values);
    }
    reopenIfLost();
    try {
        return runOnce(sql, values);
    } catch (const DatabaseUnavailable&) {
        if (!isRead(sql)) throw;
    }
    reopenIfLost();
    return runOnce(sql, values);
}

SqlRows SqlConnection::runOnce(const QString& sql, std::initializer_list<QVariant> values) {
    // PostgreSQL prepares no schema statements; a statement without values has nothing to bind.
    if (values.size() == 0) {
        QSqlQuery query(database());
        if (!query.exec(sql)) fail("query failed", query.lastError());
        return SqlRows(nullptr, sql, std::move(query));
    }
    QSqlQuery query;
    if (const auto kept = prepared_.find(sql); kept != prepared_.end()) {
        query = std::move(*kept);
        prepared_.erase(kept);
    } else {
        query = QSqlQuery(database());
        if (!query.prepare(sql)) fail("prepare failed", query.lastError());
    }
    int position = 0;
    for (const QVariant& value : values) query.bindValue(position++, value);
    if (!query.exec()) {
        const QSqlError error = query.lastError();
        // Kept with the others, it goes quietly when the lost connection is reopened.
        if (connectionLost(database(), error)) prepared_.insert(sql, query);
        fail("query failed", error);
    }
    return SqlRows(this, sql, std::move(query), opening_);
}

int SqlConnection::change(const QString& sql, std::initializer_list<QVariant> values) {
    return run(sql, values).numRowsAffected();
}

QVariant SqlConnection::single(const QString& sql, std::initializer_list<QVariant> values) {
    SqlRows query = run(sql, values);
    return query.next() ? query.value(0) : QVariant();
}

void SqlConnection::inTransaction(const std::function<void()>& work, Retry retry) {
    try {
        transactionOnce(work);
        return;
    } catch (const DatabaseUnavailable&) {
        if (retry == Retry::never) throw;
    }
    reopenIfLost();
    logLine(QStringLiteral("running a transaction cut by the lost connection once more"));
    transactionOnce(work);
}

void SqlConnection::transactionOnce(const std::function<void()>& work) {
    reopenIfLost();
    QSqlDatabase db = database();
    if (!db.transaction()) {
        // Nothing ran yet: a connection found lost here is reopened and the transaction begun
        // on the new one.
        try {
            fail("cannot begin a transaction", db.lastError());
        } catch (const DatabaseUnavailable&) {
            reopenIfLost();
        }
        db = database();
        if (!db.transaction()) fail("cannot begin a transaction", db.lastError());
    }
    inTransaction_ = true;
    try {
        work();
    } catch (...) {
        inTransaction_ = false;
        if (!lost_) db.rollback();
        throw;
    }
    inTransaction_ = false;
    if (!db.commit()) {
        const QSqlError why = db.lastError();
        if (!connectionLost(db, why)) db.rollback();
        fail("cannot commit", why);
    }
}

QStringList SqlConnection::tables() const {
    return database().tables();
}

}  // namespace kestrin::devserver
