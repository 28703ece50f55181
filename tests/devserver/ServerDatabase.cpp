// The PostgreSQL connection takes its password from PGPASSWORD, as the server does.
#include "ServerDatabase.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <atomic>

#include "DevServerProcess.h"

namespace kestrin::testing {

ServerDatabase::ServerDatabase(const DevServerProcess& server) {
    static std::atomic<int> counter{0};
    name_ = QStringLiteral("server-database-%1").arg(counter++);
    const QString url = server.databaseUrl();
    QSqlDatabase db;
    if (url.isEmpty()) {
        db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
        db.setDatabaseName(server.databasePath());
    } else {
        const QUrl address(url);
        db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name_);
        db.setHostName(address.host());
        db.setPort(address.port(5432));
        db.setUserName(address.userName());
        db.setDatabaseName(address.path().mid(1));
    }
    if (!db.open()) error_ = db.lastError().text();
}

ServerDatabase::~ServerDatabase() {
    database().close();
    QSqlDatabase::removeDatabase(name_);
}

QSqlDatabase ServerDatabase::database() const {
    return QSqlDatabase::database(name_, false);
}

QStringList ServerDatabase::tables() const {
    return database().tables();
}

QString ServerDatabase::run(const QString& sql, std::initializer_list<QVariant> values) {
    QSqlQuery query(database());
    bool ran = false;
    if (values.size() == 0) {
        ran = query.exec(sql);
    } else if (query.prepare(sql)) {
        for (const QVariant& value : values) query.addBindValue(value);
        ran = query.exec();
    }
    return ran ? QString() : query.lastError().text() + QStringLiteral(" in ") + sql;
}

}  // namespace kestrin::testing
