// What differs between the databases the server's SQL runs on: the Qt SQL driver, the column
// types of the schema, how a document's bytes become text and back, and the statements a
// connection or an upgrade starts with. Everything else is the same SQL.
#pragma once

#include <QString>
#include <QStringList>

namespace kestrin::devserver {

struct SqlDialect {
    QString driver;  // the Qt SQL driver's name
    // Column types of the schema's placeholders.
    QString idColumn;  // {id}: an integer key the database numbers
    QString integer;   // {int}: a 64-bit integer
    QString real;      // {real}: a double
    QString bytes;     // {bytes}
    // Whether a document is bound as text (its UTF-8 bytes as a string) rather than as bytes.
    bool documentsAsText = false;
    // SQL that turns the bound document `?` into text, and a text column's value `%1` into
    // what is read back, without any conversion changing a character.
    QString textFromBytes;
    QString bytesFromText;
    // Run on each new connection.
    QStringList connectionSetup;
    // Run first in the transaction that creates or upgrades the schema, so that of several
    // servers starting on one database only one does it.
    QString schemaLock;
    // The schema version of a database written before it had the table schema_version;
    // empty where there never was one.
    QString legacyVersionQuery;
    // Whether blueprint files are kept in the database (in chunks), so that every server on it
    // serves them, rather than in the server's files folder.
    bool filesInDatabase = false;

    // `sql` with the placeholders replaced by this dialect's types.
    QString schema(QString sql) const;
};

const SqlDialect& sqliteDialect();
const SqlDialect& postgresDialect();

}  // namespace kestrin::devserver
