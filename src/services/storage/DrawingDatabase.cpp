/*
 * Keeps the drawing list in one SQLite table and a single note in another. A read or write opens a
 * Connection of its own, which also makes missing tables, and closes it on return. Reads check
 * first that the file exists, because opening would create it. Writes pass their work to
 * inWriteTransaction: update lets the caller decide from the entries read under the lock, then
 * applied carries out the puts, moves and removals. create fills a database beside the real one in
 * the same way and renames it into place.
 */
#include "services/storage/DrawingDatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <atomic>
#include <cstdio>
#include <functional>
#include <string_view>
#include <utility>

#include "model/JsonFields.h"

namespace kestrin::services {
namespace {

// Documents and fields are bound as bytes: SQLite's UTF-16 conversion, which Qt's driver uses
// for text, would change U+FFFE and U+FFFF.
// The list is read in the order of the index: sorting it would copy every row, documents
// and all, into a temporary file first.
const char* const kSchema[] = {
    "CREATE TABLE IF NOT EXISTS drawings ("
    " local_id BLOB PRIMARY KEY,"
    " position INTEGER NOT NULL,"
    " fingerprint INTEGER NOT NULL,"
    " record BLOB NOT NULL,"
    " annotations BLOB,"
    " base_annotations BLOB)",
    "CREATE INDEX IF NOT EXISTS drawings_by_position ON drawings(position)",
    "CREATE TABLE IF NOT EXISTS note (only INTEGER PRIMARY KEY CHECK (only = 0), text BLOB)",
};

// Another process's transaction is waited for this long before a write gives up.
constexpr int kBusyTimeoutMs = 30'000;

QByteArray bytesOf(std::string_view text) {
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

QVariant optionalBytes(const std::optional<std::string>& text) {
    return text ? QVariant(bytesOf(*text)) : QVariant(QMetaType(QMetaType::QByteArray));
}

std::optional<std::string> optionalText(const QVariant& value) {
    if (value.isNull()) return std::nullopt;
    const QByteArray bytes = value.toByteArray();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// SQLite integers are signed 64-bit, so the upper half of the fingerprints is stored as negative
// numbers: 0xFFFFFFFFFFFFFFFF becomes -1. The casts on reading restore the same bits.
QVariant fingerprintValue(std::uint64_t fingerprint) {
    return QVariant::fromValue(static_cast<qint64>(fingerprint));
}

// The record's fields without its documents, as stored.
std::string fieldsText(const DrawingRecord& record) {
    Json fields = record.toJson();
    fields.erase("annotations_data");
    fields.erase("baseServerAnnotationsData");
    return dumpCompact(fields);
}

// Shifting the seed makes the order count, so two documents that trade places give a different
// fingerprint as a rule. A seed of 4 adds 256 and 1 to the sum.
std::uint64_t mixed(std::uint64_t seed, std::uint64_t value) {
    return seed ^ (value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
}

// A fixed number stands for an absent document, so that one going from absent to empty is seen as
// a change.
std::uint64_t documentHash(const std::optional<std::string>& document) {
    return document ? std::hash<std::string_view>{}(*document) : 0x5bd1e995ULL;
}

// One connection of its own for the call, closed and removed when it goes.
class Connection {
public:
    // Qt registers connections by name, and adding a name already in use replaces that connection;
    // a fresh name keeps overlapping calls apart.
    explicit Connection(const QString& path) : name_(nextName()) {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kBusyTimeoutMs));
        open_ = db.open();
        // The statements leave existing tables alone, so they run on each opening. The first
        // failure skips the rest and leaves isOpen() false.
        for (const char* statement : kSchema) {
            open_ = open_ && QSqlQuery(db).exec(QString::fromLatin1(statement));
        }
    }
    ~Connection() {
        {
            // The handle has a scope of its own because removeDatabase needs each QSqlDatabase and
            // query on the connection gone first; callers' queries must end before the Connection
            // for the same reason. The false keeps the lookup from reopening it.
            QSqlDatabase db = QSqlDatabase::database(name_, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(name_);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    bool isOpen() const { return open_; }
    QSqlDatabase db() const { return QSqlDatabase::database(name_, false); }

    // Runs `work` between BEGIN IMMEDIATE and COMMIT: the write lock is taken first, so what
    // `work` reads stays as it read it until the commit. False (rolled back) when `work` or
    // the commit fails.
    bool inWriteTransaction(const std::function<bool(QSqlDatabase&)>& work) {
        QSqlDatabase database = db();
        QSqlQuery control(database);
        if (!control.exec(QStringLiteral("BEGIN IMMEDIATE"))) return false;
        // A failed COMMIT, like a false from `work`, can leave the transaction open, so both end
        // in ROLLBACK.
        if (!work(database) || !control.exec(QStringLiteral("COMMIT"))) {
            control.exec(QStringLiteral("ROLLBACK"));
            return false;
        }
        return true;
    }

private:
    static QString nextName() {
        static std::atomic<unsigned long long> count{0};
        return QStringLiteral("kestrin-drawings-%1").arg(++count);
    }

    QString name_;
    bool open_ = false;
};

std::optional<std::vector<DrawingDatabase::Entry>> entriesIn(QSqlDatabase& db) {
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("SELECT local_id, fingerprint, position FROM drawings"))) {
        return std::nullopt;
    }
    std::vector<DrawingDatabase::Entry> entries;
    while (query.next()) {
        const QByteArray id = query.value(0).toByteArray();
        entries.push_back({std::string(id.constData(), static_cast<std::size_t>(id.size())),
                           static_cast<std::uint64_t>(query.value(1).toLongLong()),
                           query.value(2).toLongLong()});
    }
    return entries;
}

bool put(QSqlQuery& query, const DrawingDatabase::Write::Put& row) {
    // The indexes follow the column order of the INSERT in applied, so the two must change
    // together.
    query.bindValue(0, bytesOf(row.record->localId));
    query.bindValue(1, QVariant::fromValue(static_cast<qint64>(row.position)));
    query.bindValue(2, fingerprintValue(row.fingerprint));
    query.bindValue(3, bytesOf(fieldsText(*row.record)));
    query.bindValue(4, optionalBytes(row.record->annotationsData));
    query.bindValue(5, optionalBytes(row.record->baseServerAnnotationsData));
    return query.exec();
}

// Commits nothing itself: when it returns false, inWriteTransaction undoes the earlier statements
// too. Removals come last and see the fingerprints the puts left. If a row holding 7 is put with 9
// and also listed for removal with 7, the DELETE matches nothing and the row stays; matching no
// row is not a failure.
bool applied(QSqlDatabase& db, const DrawingDatabase::Write& write) {
    QSqlQuery puts(db);
    // Updating on conflict keeps the row's rowid, which readAll uses to order equal positions;
    // INSERT OR REPLACE would give it a new one.
    if (!puts.prepare(QStringLiteral(
            "INSERT INTO drawings (local_id, position, fingerprint, record, annotations,"
            " base_annotations) VALUES (?, ?, ?, ?, ?, ?) ON CONFLICT (local_id) DO UPDATE SET"
            " position = excluded.position, fingerprint = excluded.fingerprint,"
            " record = excluded.record, annotations = excluded.annotations,"
            " base_annotations = excluded.base_annotations"))) {
        return false;
    }
    for (const DrawingDatabase::Write::Put& row : write.puts) {
        if (!put(puts, row)) return false;
    }
    QSqlQuery moves(db);
    if (!moves.prepare(QStringLiteral("UPDATE drawings SET position = ? WHERE local_id = ?"))) {
        return false;
    }
    for (const DrawingDatabase::Entry& move : write.moves) {
        moves.bindValue(0, QVariant::fromValue(static_cast<qint64>(move.position)));
        moves.bindValue(1, bytesOf(move.localId));
        if (!moves.exec()) return false;
    }
    QSqlQuery removals(db);
    if (!removals.prepare(
            QStringLiteral("DELETE FROM drawings WHERE local_id = ? AND fingerprint = ?"))) {
        return false;
    }
    for (const DrawingDatabase::Entry& removal : write.removals) {
        removals.bindValue(0, bytesOf(removal.localId));
        removals.bindValue(1, fingerprintValue(removal.fingerprint));
        if (!removals.exec()) return false;
    }
    return true;
}

}  // namespace

DrawingDatabase::DrawingDatabase(QString path) : path_(std::move(path)) {}

bool DrawingDatabase::exists() const {
    return QFileInfo::exists(path_);
}

// std::hash promises equal results only within one run, so a value stored by an earlier run may
// differ from one computed now for the same record. To match a row, use its stored fingerprint.
std::uint64_t DrawingDatabase::fingerprintOf(const DrawingRecord& record) {
    std::uint64_t hash = std::hash<std::string>{}(fieldsText(record));
    hash = mixed(hash, documentHash(record.annotationsData));
    return mixed(hash, documentHash(record.baseServerAnnotationsData));
}

std::optional<std::vector<DrawingDatabase::Row>> DrawingDatabase::readAll() const {
    if (!exists()) return std::vector<Row>{};
    Connection connection(path_);
    if (!connection.isOpen()) return std::nullopt;
    std::vector<Row> rows;
    {
        QSqlQuery query(connection.db());
        query.setForwardOnly(true);
        // Positions need not be unique: rows at 0, 1 and 1 come out with the two at 1 in rowid
        // order. Index entries end in the rowid, so this second key needs no sort.
        if (!query.exec(QStringLiteral("SELECT record, annotations, base_annotations, fingerprint"
                                       " FROM drawings ORDER BY position, rowid"))) {
            return std::nullopt;
        }
        while (query.next()) {
            const QByteArray fields = query.value(0).toByteArray();
            std::optional<Json> json =
                parseJsonText(std::string_view(fields.constData(), std::size_t(fields.size())));
            // A row that fails here stays in the table, and readEntries still lists it.
            std::optional<DrawingRecord> record =
                json ? DrawingRecord::fromJson(std::move(*json)) : std::nullopt;
            if (!record) continue;  // a row no reader can take is no drawing
            record->annotationsData = optionalText(query.value(1));
            record->baseServerAnnotationsData = optionalText(query.value(2));
            rows.push_back(
                {std::move(*record), static_cast<std::uint64_t>(query.value(3).toLongLong())});
        }
    }
    return rows;
}

std::optional<std::vector<DrawingDatabase::Entry>> DrawingDatabase::readEntries() const {
    if (!exists()) return std::vector<Entry>{};
    Connection connection(path_);
    if (!connection.isOpen()) return std::nullopt;
    QSqlDatabase db = connection.db();
    return entriesIn(db);
}

// `decide` runs while the write lock is held, so other writers wait for it. It must not write to
// this database itself: a second connection would wait until the timeout and then fail. The
// records its puts point to are borrowed and must live until update returns.
bool DrawingDatabase::update(const std::function<Write(const std::vector<Entry>&)>& decide) {
    QDir().mkpath(QFileInfo(path_).absolutePath());
    Connection connection(path_);
    if (!connection.isOpen()) return false;
    return connection.inWriteTransaction([&decide](QSqlDatabase& db) {
        const std::optional<std::vector<Entry>> current = entriesIn(db);
        return current && applied(db, decide(*current));
    });
}

std::optional<QByteArray> DrawingDatabase::readNote() const {
    if (!exists()) return std::nullopt;
    Connection connection(path_);
    if (!connection.isOpen()) return std::nullopt;
    QSqlQuery query(connection.db());
    if (!query.exec(QStringLiteral("SELECT text FROM note WHERE only = 0")) || !query.next()) {
        return std::nullopt;
    }
    return query.value(0).toByteArray();
}

// Opening makes a missing file but not its folder, without which this returns false. Removing an
// absent note still gives true.
bool DrawingDatabase::writeNote(const std::optional<QByteArray>& note) {
    Connection connection(path_);
    if (!connection.isOpen()) return false;
    return connection.inWriteTransaction([&note](QSqlDatabase& db) {
        QSqlQuery query(db);
        if (!note) return query.exec(QStringLiteral("DELETE FROM note"));
        if (!query.prepare(
                QStringLiteral("INSERT INTO note (only, text) VALUES (0, ?)"
                               " ON CONFLICT (only) DO UPDATE SET text = excluded.text"))) {
            return false;
        }
        query.addBindValue(*note);
        return query.exec();
    });
}

bool DrawingDatabase::create(const std::vector<DrawingRecord>& records) {
    QDir().mkpath(QFileInfo(path_).absolutePath());
    const QString building = path_ + QStringLiteral(".new");
    // A leftover from a broken attempt must go: applied only adds or replaces here, so its old
    // rows would stay among the new.
    QFile::remove(building);
    bool built = false;
    {
        // The scope closes the database before the rename, so SQLite no longer holds the file when
        // it moves.
        Connection connection(building);
        Write write;
        write.puts.reserve(records.size());
        // The index becomes the position, so three records get 0, 1 and 2. When two share a
        // localId, the later one replaces the earlier, position included.
        for (std::size_t i = 0; i < records.size(); ++i) {
            write.puts.push_back(
                {&records[i], fingerprintOf(records[i]), static_cast<std::int64_t>(i)});
        }
        built = connection.isOpen() && connection.inWriteTransaction([&write](QSqlDatabase& db) {
            return applied(db, write);
        });
    }
    if (!built || std::rename(QFile::encodeName(building).constData(),
                              QFile::encodeName(path_).constData()) != 0) {
        QFile::remove(building);
        return false;
    }
    return true;
}

}  // namespace kestrin::services
