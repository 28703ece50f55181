// kestrin-devserver: a small, real server for the app's protocol, for development, demos and
// integration tests. Prints "Listening on <base URL>" as its first line once it accepts
// connections, and runs until SIGTERM or SIGINT. With a noun ("company add …") it runs an
// administration command instead (AdminCommands.h).
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSaveFile>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <stdexcept>

#include "admin/AdminCommandLine.h"
#include "admin/AdminCommands.h"
#include "api/DevHttpServer.h"
#include "api/DevServerOptions.h"
#include "api/UploadLeftovers.h"
#include "api/Uploads.h"
#include "auth/Sessions.h"
#include "auth/SignInThrottle.h"
#include "demo/DemoSeed.h"
#include "http/GuardedTcpServer.h"
#include "http/OpenFileLimit.h"
#include "services/QuitOnSignal.h"
#include "services/WholeWrite.h"
#include "storage/ServerStorage.h"
#include "storage/StorageLocation.h"

using namespace kestrin::devserver;

namespace {

// The address a client on this machine uses to reach a server bound to `address`.
QString baseUrl(const QHostAddress& address, quint16 port) {
    QString host;
    if (address == QHostAddress::Any || address == QHostAddress::AnyIPv4) {
        host = QStringLiteral("127.0.0.1");
    } else if (address == QHostAddress::AnyIPv6) {
        host = QStringLiteral("[::1]");
    } else if (address.protocol() == QAbstractSocket::IPv6Protocol) {
        host = QLatin1Char('[') + address.toString() + QLatin1Char(']');
    } else {
        host = address.toString();
    }
    return QStringLiteral("http://%1:%2").arg(host).arg(port);
}

void printLine(const QString& text) {
    std::fputs(text.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void printError(const QString& text) {
    std::fprintf(stderr, "kestrin-devserver: %s\n", text.toUtf8().constData());
}

bool writeText(const QString& path, const QString& text) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    file.write(text.toUtf8() + '\n');
    return kestrin::services::commitWhole(file);
}

QString demoAccountLines(ServerStorage& storage) {
    QString out = QStringLiteral("Demo accounts (published passwords, for development only):\n");
    for (const DemoAccount& account : demoAccounts()) {
        if (!storage.userByEmail(account.email)) continue;
        out += QStringLiteral("  %1 / %2  (%3, %4)\n")
                   .arg(account.email, account.password, account.name, account.company);
    }
    return out;
}

// A command that runs on the storage, not served: --revoke, --audit. `command` gives the exit
// code; it never creates the SQLite file of a data folder that has none.
int runOnStorage(const StorageLocation& location,
                 const std::function<int(ServerStorage&)>& command) {
    if (!location.hasDatabase()) {
        printError(QStringLiteral("no database at %1").arg(location.sqliteFile()));
        return 1;
    }
    try {
        return command(*location.open());
    } catch (const std::exception& error) {
        printError(QString::fromUtf8(error.what()));
        return 1;
    }
}

// --revoke: a running server sees the change with the next request of each session, since it
// checks the user's session generation in the same database.
int revokeSessions(ServerStorage& storage, const QString& email) {
    const std::optional<int> tokens = storage.revokeSessions(email);
    if (!tokens) {
        printError(QStringLiteral("no user has the address %1").arg(email));
        return 1;
    }
    printLine(QStringLiteral("Ended the sessions of %1 and %2 remember token(s)")
                  .arg(email)
                  .arg(*tokens));
    return 0;
}

// --audit: one line for every save of the drawing, oldest first.
int printAudit(ServerStorage& storage, std::int64_t drawingId) {
    const std::optional<std::vector<AuditEntry>> entries = storage.auditOfDrawing(drawingId);
    if (!entries) {
        printError(QStringLiteral("no drawing has the id %1").arg(drawingId));
        return 1;
    }
    QString lines;
    for (const AuditEntry& entry : *entries) {
        lines += QStringLiteral("%1 revision %2 user %3 %4\n")
                     .arg(entry.savedAt)
                     .arg(entry.revision)
                     .arg(entry.userId)
                     .arg(entry.userEmail);
    }
    std::fputs(lines.toUtf8().constData(), stdout);
    return 0;
}

// Only the demo seed paints (PDFs and images, with fonts), which needs a GUI application; the
// server itself runs without any platform plugin.
std::unique_ptr<QCoreApplication> makeApplication(int& argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--seed", 6) == 0 || std::strncmp(argv[i], "-seed", 5) == 0) {
            if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
                qputenv("QT_QPA_PLATFORM", "offscreen");
            }
            return std::make_unique<QGuiApplication>(argc, argv);
        }
    }
    return std::make_unique<QCoreApplication>(argc, argv);
}

}  // namespace

int main(int argc, char** argv) {
    const std::unique_ptr<QCoreApplication> app = makeApplication(argc, argv);
    if (isAdminCommandLine(app->arguments())) return runAdminCommandLine(app->arguments());

    const OptionsOrError parsed = parseDevServerOptions(app->arguments());
    if (parsed.help) {
        std::fputs(parsed.error.toUtf8().constData(), stdout);
        return 0;
    }
    if (!parsed.options) {
        std::fprintf(stderr, "%s", parsed.error.toUtf8().constData());
        return 2;
    }
    DevServerOptions options = *parsed.options;
    if (!kestrin::services::quitOnTerminationSignals(*app)) {
        printError(QStringLiteral("cannot watch for termination signals"));
        return 1;
    }

    const StorageLocation location{options.dataDir, options.postgres};
    if (options.revokeEmail) {
        return runOnStorage(location, [&options](ServerStorage& storage) {
            return revokeSessions(storage, *options.revokeEmail);
        });
    }
    if (options.auditDrawingId) {
        return runOnStorage(location, [&options](ServerStorage& storage) {
            return printAudit(storage, *options.auditDrawingId);
        });
    }
    for (const QString& folder : {location.filesDir(), location.uploadsDir()}) {
        if (!QDir().mkpath(folder)) {
            printError(QStringLiteral("cannot create %1").arg(folder));
            return 1;
        }
    }
    // Bodies a crashed server was receiving are of no use to anyone.
    if (const int leftovers = removeLeftoverUploads(location.uploadsDir()); leftovers > 0) {
        std::fprintf(stderr, "kestrin-devserver: removed %d half-received upload(s) from %s\n",
                     leftovers, qUtf8Printable(location.uploadsDir()));
    }

    std::unique_ptr<ServerStorage> storage;
    try {
        storage = location.open();
        if (options.seedDemo && !storage->hasUsers()) seedDemo(*storage);
    } catch (const std::exception& error) {
        printError(QString::fromUtf8(error.what()));
        return 1;
    }

    // Each connection is an open file; some stay for the database, the files and the logs.
    const int openFiles = raiseOpenFileLimit();
    options.connections.maxConnections =
        std::clamp(openFiles - kReservedFiles, 1, options.connections.maxConnections);
    Sessions sessions(*storage, options.sessionIdleTime);
    SignInThrottle throttle(*storage);
    ApiContext context{*storage, sessions, throttle, options};
    Uploads uploads(context, location);
    DevHttpServer server(context);
    auto* listener = new GuardedTcpServer(
        options.connections,
        [&context](const QByteArray& cookies) {
            using Sender = ConnectionGuard::Sender;
            try {
                if (sessionUser(context, cookies)) return Sender::signedIn;
            } catch (const DatabaseError&) {
                // Not known while the database is away: the action, which looks the session up
                // again, answers for it.
                return Sender::signedIn;
            }
            return cookieValue(cookies, Sessions::kCookieName).isEmpty() ? Sender::guest
                                                                         : Sender::endedSession;
        },
        uploads.streamedBodies());
    listener->setTrustedProxies(options.trustedProxies);
    if (!listener->listen(options.listenAddress, options.port)) {
        printError(QStringLiteral("cannot listen on %1 port %2: %3")
                       .arg(options.listenAddress.toString())
                       .arg(options.port)
                       .arg(listener->errorString()));
        delete listener;
        return 1;
    }
    server.bind(listener);  // the server takes ownership

    const QString url = baseUrl(options.listenAddress, listener->serverPort());
    if (!writeText(QDir(location.dataDir).filePath(QStringLiteral("server-url.txt")), url)) {
        printError(QStringLiteral("cannot write server-url.txt"));
        return 1;
    }
    // One write, so a reader of the first line finds the accounts right behind it.
    QString announcement = QStringLiteral("Listening on %1").arg(url);
    if (options.seedDemo) {
        try {
            announcement += QLatin1Char('\n') + demoAccountLines(*storage);
        } catch (const std::exception& error) {
            printError(QString::fromUtf8(error.what()));
        }
    }
    printLine(announcement.trimmed());
    if (options.seedDemo && !options.listenAddress.isLoopback()) {
        printError(
            QStringLiteral("warning: the demo accounts' passwords are published; "
                           "this server is reachable from other machines"));
    }

    return app->exec();
}
