// The device's drawing list as rows of an embedded SQLite database (Qt SQL), one row a record:
// its fields but the two documents as one small JSON text, the documents in columns of their
// own, its place in the list and a fingerprint of what is stored. A save writes the rows that
// changed, in one transaction, so it costs what changed; SQLite's journal makes every
// transaction all or nothing, also when the process is killed mid-write.
//
// Several processes may share the database (the app and `kestrin session`): each write is a
// transaction of its own and waits for another process's to end.
//
// Each call opens its own connection, so it may come from any thread; the caller keeps calls
// of one process in turn.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "model/DrawingRecord.h"

namespace kestrin::services {

class DrawingDatabase {
public:
    explicit DrawingDatabase(QString path);

    QString path() const { return path_; }
    bool exists() const;

    // A record as stored, with the fingerprint it was stored with.
    struct Row {
        DrawingRecord record;
        std::uint64_t fingerprint = 0;
    };
    // What the list's merge compares: a row's key, fingerprint and place.
    struct Entry {
        std::string localId;
        std::uint64_t fingerprint = 0;
        std::int64_t position = 0;
    };

    // Every row, in list order; absent when the database cannot be read.
    std::optional<std::vector<Row>> readAll() const;
    // Every row's entry, without reading the records.
    std::optional<std::vector<Entry>> readEntries() const;

    // One transaction's changes to the rows.
    struct Write {
        struct Put {
            const DrawingRecord* record;
            std::uint64_t fingerprint;
            std::int64_t position;
        };
        std::vector<Put> puts;        // written whole, added or replaced
        std::vector<Entry> moves;     // a new position for a row left as it is
        std::vector<Entry> removals;  // removed while it still has this fingerprint
    };
    // In one transaction that holds the write lock throughout: hands `decide` the rows'
    // entries as they are now and writes what it returns. True only when it committed.
    bool update(const std::function<Write(const std::vector<Entry>&)>& decide);
    // A small text kept with the list, in the same database (the sync's mark, which says what
    // the list already holds): absent when there is none or it cannot be read. Writing none
    // removes it; true when that committed.
    std::optional<QByteArray> readNote() const;
    bool writeNote(const std::optional<QByteArray>& note);

    // Creates the database with `records` as its rows, at once: built beside the path and
    // moved onto it when complete. False, and nothing at the path, when it fails.
    bool create(const std::vector<DrawingRecord>& records);

    // What a writer compares a record by: a hash of the stored text of its fields and of its
    // documents, the same for the same record throughout a run of the program.
    static std::uint64_t fingerprintOf(const DrawingRecord& record);

private:
    QString path_;
};

}  // namespace kestrin::services
