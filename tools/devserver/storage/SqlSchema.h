// The tables of the server's database, and the steps that bring a database written by an
// older server up to date. The version is kept in the table schema_version.
#pragma once

namespace kestrin::devserver {

class SqlConnection;
struct SqlDialect;

// Creates the tables in an empty database, or upgrades older ones, in one transaction.
// Throws DatabaseError for a database of a newer version than this server knows.
void bringSchemaUpToDate(SqlConnection& connection, const SqlDialect& dialect);

}  // namespace kestrin::devserver
