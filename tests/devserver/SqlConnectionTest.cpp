// A connection keeps each statement for its next run; rows still being read keep theirs, so a
// run of the same text meanwhile gets a statement of its own.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "storage/SqlConnection.h"
#include "storage/StorageRecords.h"

namespace kestrin::devserver {
namespace {

TEST(SqlConnectionTest, TheSameStatementRunsAgainWhileItsEarlierRowsAreRead) {
    QTemporaryDir folder;
    SqlConnection db(QStringLiteral("QSQLITE"));
    db.open(
        [&](QSqlDatabase& d) { d.setDatabaseName(folder.filePath(QStringLiteral("t.sqlite"))); },
        QStringLiteral("the test database"));
    db.run(QStringLiteral("CREATE TABLE t (k INTEGER, v TEXT)"));
    for (int k = 0; k < 3; ++k) {
        for (int i = 0; i < 4; ++i) {
            db.run(QStringLiteral("INSERT INTO t (k, v) VALUES (?, ?)"),
                   {k, QStringLiteral("%1-%2").arg(k).arg(i)});
        }
    }
    const QString select = QStringLiteral("SELECT v FROM t WHERE k = ? ORDER BY v");
    // Run once, so that the outer rows below read the kept statement.
    EXPECT_EQ(db.single(select, {0}).toString(), QStringLiteral("0-0"));
    SqlRows outer = db.run(select, {1});
    QStringList seen;
    while (outer.next()) {
        seen << outer.value(0).toString();
        SqlRows inner = db.run(select, {2});
        ASSERT_TRUE(inner.next());
        EXPECT_EQ(inner.value(0).toString(), QStringLiteral("2-0"));
    }
    EXPECT_EQ(seen, QStringList({"1-0", "1-1", "1-2", "1-3"}));
    // Kept and run again with new values.
    EXPECT_EQ(db.single(select, {0}).toString(), QStringLiteral("0-0"));
    EXPECT_EQ(db.single(select, {2}).toString(), QStringLiteral("2-0"));
    EXPECT_EQ(db.change(QStringLiteral("DELETE FROM t WHERE k = ?"), {1}), 4);
    EXPECT_FALSE(db.single(select, {1}).isValid());
    EXPECT_THROW(db.run(QStringLiteral("SELECT nothing FROM t WHERE k = ?"), {1}), DatabaseError);
}

}  // namespace
}  // namespace kestrin::devserver
