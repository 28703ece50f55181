// Load on the real kestrin-devserver, started on a fresh data folder with the demo data and
// reached on loopback only. Each scenario runs for a bounded time and prints one table row:
//
//   load         CLIENTS phones sign in with their password in turn, then sync (project
//                data), fetch their drawing and save a 200-markup document on it, over and
//                over. Phones share the company's five drawings, so saves conflict: a refused
//                save (409) is counted apart from errors and retried the way the app does, by
//                fetching the drawing again and saving on top of its fresh revision.
//   +guessers    the same while GUESSERS other clients send wrong passwords without pause, each
//                attempt from a new loopback address and for a new e-mail address, which the
//                sign-in throttle cannot slow down.
//   held guests  HELD connections without a session each announce a large body, send part of
//                it and wait; the server's resident memory is read from /proc.
//   held saves   the same with saves of a signed-in phone.
//   deep save    one save of a large, deeply nested document while other phones keep asking;
//                how long the others wait meanwhile.
//   big file     a manager uploads one blueprint of BIG MiB (a PDF) and downloads it again,
//                the client streaming both ways too; how long each takes, whether the bytes
//                came back the same, and how much the server's memory grew (the goal: less
//                than 64 MiB for 200 MiB).
//
// The load and big-file scenarios run on SQLite and, when PGHOST is set (`make bench` runs
// this under pg_virtualenv), on PostgreSQL in a database of their own. Arguments: --seconds N
// (30), --clients N (50), --guessers N (50), --held N (100), --storage sqlite|postgresql,
// --deep-mib N (53; 0 leaves the scenario out), --big-mib N (200; 0 leaves it out).
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryFile>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <barrier>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "BenchDocuments.h"
#include "BlueprintSamples.h"
#include "DevServerProcess.h"
#include "HttpClient.h"
#include "ServerMemory.h"
#include "protocol/ApiAnswers.h"
#include "protocol/ApiRequests.h"

namespace kestrin::bench {
namespace {

using testing::DevServerProcess;
using testing::getRequest;
using testing::HttpResult;
using testing::PendingHttp;
using testing::postRequest;
using Clock = std::chrono::steady_clock;

struct Account {
    const char* email;
    const char* password;
};
constexpr Account kAccounts[] = {{"alex@demo.kestrin.example", "demo-alex-2026"},
                                 {"sam@demo.kestrin.example", "demo-sam-2026"}};
constexpr std::size_t kMarkups = 200;
constexpr qint64 kMiB = 1024 * 1024;

struct Settings {
    double seconds = 30;
    int clients = 50;
    int guessers = 50;
    int held = 100;
    qint64 heldAnnounced = 60 * kMiB;
    qint64 heldSent = 4 * kMiB;
    qint64 deepBytes = 53 * kMiB;
    qint64 bigBytes = 200 * kMiB;
    QStringList storages{QStringLiteral("sqlite"), QStringLiteral("postgresql")};
};

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

std::string_view view(const QByteArray& bytes) {
    return {bytes.constData(), std::size_t(bytes.size())};
}

// Latencies and outcomes of one kind of request, of all threads together.
struct Tally {
    std::vector<double> ms;
    long conflicts = 0;
    long errors = 0;
    QByteArray firstError;

    void add(double latency) { ms.push_back(latency); }
    void fail(const HttpResult& answer) {
        ++errors;
        if (firstError.isEmpty()) {
            firstError = QByteArray::number(answer.status) + ' ' + answer.body.left(120);
        }
    }
    void merge(const Tally& other) {
        ms.insert(ms.end(), other.ms.begin(), other.ms.end());
        conflicts += other.conflicts;
        errors += other.errors;
        if (firstError.isEmpty()) firstError = other.firstError;
    }
    double percentile(double p) {
        if (ms.empty()) return 0;
        std::sort(ms.begin(), ms.end());
        return ms[std::min(ms.size() - 1, std::size_t(p * double(ms.size())))];
    }
};

// One keep-alive connection from one loopback address (each is another peer to the server);
// a connection the server closed is opened again.
class Connection {
public:
    Connection(quint16 port, const QHostAddress& from) : port_(port), from_(from) {}

    HttpResult send(const QByteArray& request) {
        if (open_ && open_->socket().state() == QAbstractSocket::ConnectedState) {
            open_->socket().write(request);
        } else {
            open_ = std::make_unique<PendingHttp>(port_, request, from_);
        }
        return open_->wait();
    }

private:
    quint16 port_;
    QHostAddress from_;
    std::unique_ptr<PendingHttp> open_;
};

QByteArray loginBody(const std::string& email, const std::string& password) {
    return QByteArray::fromStdString(protocol::loginRequestBody(email, password).json);
}

qint64 nowMs() {
    return QDateTime::currentMSecsSinceEpoch();
}

// One phone: signs in, then syncs, fetches its drawing and saves until `deadline`.
class Phone {
public:
    Phone(quint16 port, int index) : index_(index), connection_(port, address(index)) {}

    static QHostAddress address(int index) {
        return QHostAddress(
            QStringLiteral("127.0.%1.%2").arg(1 + index / 250).arg(1 + index % 250));
    }

    bool signIn(Tally& tally) {
        const Account& account = kAccounts[index_ % 2];
        const Clock::time_point start = Clock::now();
        const HttpResult answer = connection_.send(
            postRequest("/api.php?action=login", loginBody(account.email, account.password)));
        tally.add(millisecondsSince(start));
        const auto login = protocol::readLoginAnswer(view(answer.body));
        if (answer.status != 200 || !std::holds_alternative<protocol::LoginAnswer>(login)) {
            tally.fail(answer);
            return false;
        }
        userId_ = std::get<protocol::LoginAnswer>(login).user.id;
        cookie_ = testing::sessionCookieOf(answer);
        return true;
    }

    void work(Clock::time_point deadline, std::map<std::string, Tally>& tallies) {
        while (Clock::now() < deadline) {
            if (!sync(tallies["sync"])) continue;
            std::optional<std::int64_t> revision = fetch(tallies["fetch"]);
            while (revision && Clock::now() < deadline) {
                const std::optional<bool> saved = save(*revision, tallies["save"]);
                if (!saved || *saved) break;
                revision = fetch(tallies["fetch"]);
            }
        }
    }

private:
    // The request's answer when it is a 200 (or `also`), timed into `tally`.
    std::optional<HttpResult> timed(const QByteArray& request, Tally& tally, int also = 200) {
        const Clock::time_point start = Clock::now();
        HttpResult answer = connection_.send(request);
        tally.add(millisecondsSince(start));
        if (answer.status == 200 || answer.status == also) return answer;
        tally.fail(answer);
        return std::nullopt;
    }

    bool sync(Tally& tally) {
        const std::optional<HttpResult> answer = timed(
            getRequest(
                "/api.php?action=get_project_data&user_id=" + QByteArray::number(qint64(userId_)) +
                    "&_cb=" + QByteArray::number(nowMs()),
                cookie_),
            tally);
        if (!answer) return false;
        if (drawingId_ != 0) return true;
        const auto data = protocol::readProjectDataAnswer(view(answer->body), std::nullopt);
        const auto* payload = std::get_if<protocol::ServerSyncPayload>(&data);
        if (payload == nullptr || payload->drawings.empty()) {
            tally.fail(*answer);
            return false;
        }
        drawingId_ = payload->drawings[std::size_t(index_) % payload->drawings.size()].id;
        return true;
    }

    std::optional<std::int64_t> fetch(Tally& tally) {
        const std::optional<HttpResult> answer =
            timed(getRequest("/api.php?action=get_drawing_annotation&drawing_id=" +
                                 QByteArray::number(qint64(drawingId_)) +
                                 "&_cb=" + QByteArray::number(nowMs()),
                             cookie_),
                  tally);
        if (!answer) return std::nullopt;
        const std::optional<std::int64_t> revision =
            protocol::readDrawingAnnotationAnswer(view(answer->body)).revision;
        if (!revision) tally.fail(*answer);
        return revision;
    }

    // Saved, refused as a conflict, or absent on an error.
    std::optional<bool> save(std::int64_t revision, Tally& tally) {
        const std::string document =
            markupDocument(kMarkups, std::uint32_t(index_ * 100'000 + ++saves_));
        const protocol::PostBody body = protocol::saveAnnotationRequestBody(
            drawingId_, "", document, std::nullopt, userId_, revision);
        const std::optional<HttpResult> answer =
            timed(postRequest("/api.php?action=save_annotation",
                              QByteArray::fromStdString(body.json), cookie_),
                  tally, 409);
        if (!answer) return std::nullopt;
        if (answer->status == 409) {
            ++tally.conflicts;
            return false;
        }
        return true;
    }

    int index_;
    Connection connection_;
    std::int64_t userId_ = 0;
    std::int64_t drawingId_ = 0;
    QByteArray cookie_;
    int saves_ = 0;
};

// Wrong passwords, each from a new address for a new e-mail address, until `deadline`.
void guess(quint16 port, int index, Clock::time_point deadline, Tally& tally) {
    for (int attempt = 0; Clock::now() < deadline; ++attempt) {
        const QHostAddress from(QStringLiteral("127.%1.%2.%3")
                                    .arg(100 + index % 100)
                                    .arg(attempt / 250 % 250)
                                    .arg(1 + attempt % 250));
        const std::string email = "guess-" + std::to_string(index) + '-' + std::to_string(attempt) +
                                  "@demo.kestrin.example";
        const Clock::time_point start = Clock::now();
        PendingHttp request(
            port, postRequest("/api.php?action=login", loginBody(email, "wrong-password")), from);
        const HttpResult answer = request.wait();
        tally.add(millisecondsSince(start));
        if (answer.status != 401) tally.fail(answer);
    }
}

// Runs `body(i)` on `count` threads of their own and waits for all of them.
template <typename Body>
void onThreads(int count, Body body) {
    std::vector<std::thread> threads;
    threads.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i) threads.emplace_back(body, i);
    for (std::thread& thread : threads) thread.join();
}

// The server's storage arguments, and a PostgreSQL database of its own for each server.
class Storage {
public:
    explicit Storage(QString name) : name_(std::move(name)) {}
    const QString& name() const { return name_; }

    // Absent, with the reason printed, when this storage cannot be used here.
    std::optional<QStringList> serverArguments() {
        if (name_ == QLatin1String("sqlite")) return QStringList{};
        const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (!env.contains(QStringLiteral("PGHOST"))) {
            std::printf(
                "postgresql: skipped, no PGHOST (run under pg_virtualenv, as make bench"
                " does when PostgreSQL is installed)\n");
            return std::nullopt;
        }
        const QString database = QStringLiteral("kestrin_load_%1").arg(++databases_);
        if (QProcess::execute(QStringLiteral("createdb"), {database}) != 0) {
            std::printf("postgresql: skipped, createdb %s failed\n", qPrintable(database));
            return std::nullopt;
        }
        return QStringList{
            QStringLiteral("--database"),
            QStringLiteral("postgresql://%1:%2@%3:%4/%5")
                .arg(env.value(QStringLiteral("PGUSER")), env.value(QStringLiteral("PGPASSWORD")),
                     env.value(QStringLiteral("PGHOST")),
                     env.value(QStringLiteral("PGPORT"), QStringLiteral("5432")), database)};
    }

private:
    QString name_;
    int databases_ = 0;
};

// Whether some work of the benchmark did not happen (a server that did not start, a save that
// was refused): the process then fails, so its figures are not taken for measures.
bool workFailed = false;

std::unique_ptr<DevServerProcess> startServer(Storage& storage, const QStringList& extra = {}) {
    const std::optional<QStringList> arguments = storage.serverArguments();
    if (!arguments) return nullptr;
    auto server =
        std::make_unique<DevServerProcess>(QStringList{"--seed", "demo"} + *arguments + extra);
    if (!server->started()) {
        std::printf("%s: the server did not start: %s\n", qPrintable(storage.name()),
                    qPrintable(server->startError()));
        workFailed = true;
        return nullptr;
    }
    return server;
}

void printRow(const char* scenario, const QString& storage, const char* what, Tally& tally,
              double seconds) {
    std::printf("%-12s %-10s %-9s %8zu %9.1f %9.1f %9.1f %9.1f %6ld %6ld  %s\n", scenario,
                qPrintable(storage), what, tally.ms.size(), double(tally.ms.size()) / seconds,
                tally.percentile(0.50), tally.percentile(0.99),
                tally.ms.empty() ? 0.0 : tally.percentile(1.0), tally.conflicts, tally.errors,
                tally.firstError.constData());
}

void printHeader() {
    std::printf("%-12s %-10s %-9s %8s %9s %9s %9s %9s %6s %6s\n", "scenario", "storage", "request",
                "count", "per s", "p50 ms", "p99 ms", "max ms", "409s", "errors");
}

void runLoad(const Settings& settings, Storage& storage, bool withGuessers) {
    const std::unique_ptr<DevServerProcess> server = startServer(storage);
    if (!server) return;
    const quint16 port = server->port();
    const int guessers = withGuessers ? settings.guessers : 0;

    // The phones sign in one after another: 25 sign-ins of one account side by side would be
    // slowed down by the sign-in throttle as guesses are. The load starts when the last is in.
    // Each phone lives on its own thread, where its socket is.
    std::mutex signInTurn;
    std::vector<Tally> signIns(static_cast<std::size_t>(settings.clients));
    std::vector<std::map<std::string, Tally>> work(static_cast<std::size_t>(settings.clients));
    std::vector<Tally> guesses(static_cast<std::size_t>(guessers));
    const auto duration = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(settings.seconds));
    const Clock::time_point signInStart = Clock::now();
    Clock::time_point start, deadline;
    std::barrier loadStarts(settings.clients + guessers, [&]() noexcept {
        start = Clock::now();
        deadline = start + duration;
    });
    onThreads(settings.clients + guessers, [&](int i) {
        if (i < settings.clients) {
            Phone phone(port, i);
            bool signedIn = false;
            {
                const std::lock_guard<std::mutex> turn(signInTurn);
                signedIn = phone.signIn(signIns[i]);
            }
            loadStarts.arrive_and_wait();
            if (signedIn) phone.work(deadline, work[i]);
        } else {
            loadStarts.arrive_and_wait();
            guess(port, i - settings.clients, deadline, guesses[i - settings.clients]);
        }
    });
    const double signInSeconds = std::chrono::duration<double>(start - signInStart).count();
    // Rates are over the set time: a request in flight at the deadline is waited for, and a
    // guess may wait out a long queue of others.
    const double seconds = settings.seconds;

    const char* scenario = withGuessers ? "+guessers" : "load";
    Tally signIn, all;
    for (const Tally& tally : signIns) signIn.merge(tally);
    printRow(scenario, storage.name(), "sign-in", signIn, signInSeconds);
    for (const char* kind : {"sync", "fetch", "save"}) {
        Tally merged;
        for (auto& tallies : work) merged.merge(tallies[kind]);
        printRow(scenario, storage.name(), kind, merged, seconds);
        all.merge(merged);
    }
    printRow(scenario, storage.name(), "signed-in", all, seconds);
    if (withGuessers) {
        Tally guessed;
        for (const Tally& tally : guesses) guessed.merge(tally);
        printRow(scenario, storage.name(), "guess", guessed, seconds);
    }
    std::printf("%-12s %-10s server peak RSS %.0f MiB\n", scenario, qPrintable(storage.name()),
                memoryMiB(server->processId(), "VmHWM"));
    std::fflush(stdout);
}

QByteArray sessionOf(const DevServerProcess& server, const Account& account) {
    return testing::sessionCookieOf(testing::rawHttp(
        server.port(),
        postRequest("/api.php?action=login", loginBody(account.email, account.password))));
}

// `signedIn`: the held bodies are saves of a signed-in phone; else sign-ins of clients
// without a session.
void runHeldBodies(const Settings& settings, Storage& storage, bool signedIn) {
    const std::unique_ptr<DevServerProcess> server = startServer(storage);
    if (!server) return;
    const QByteArray cookie = sessionOf(*server, kAccounts[0]);
    const qint64 pid = server->processId();
    const double before = memoryMiB(pid, "VmRSS");

    const QByteArray request =
        signedIn ? postRequest("/api.php?action=save_annotation",
                               QByteArray(settings.heldSent, ' '), cookie, settings.heldAnnounced)
                 : postRequest("/api.php?action=login", QByteArray(settings.heldSent, ' '), {},
                               settings.heldAnnounced);
    std::vector<std::unique_ptr<PendingHttp>> held;
    double peak = before;
    for (int i = 0; i < settings.held; ++i) {
        held.push_back(std::make_unique<PendingHttp>(server->port(), request));
        QTcpSocket& socket = held.back()->socket();
        // Sends what the server takes within a moment; a refused connection takes no more.
        while (socket.bytesToWrite() > 0 && socket.waitForBytesWritten(2000)) {
        }
        peak = std::max(peak, memoryMiB(pid, "VmRSS"));
    }
    QThread::msleep(1000);
    peak = std::max(peak, memoryMiB(pid, "VmRSS"));
    int refused = 0;
    for (const auto& connection : held) {
        if (connection->answered()) ++refused;
    }
    // A phone's request while the others hold their bodies.
    const Clock::time_point start = Clock::now();
    const HttpResult other =
        testing::rawHttp(server->port(), getRequest("/api.php?action=get_users", cookie));
    const double otherMs = millisecondsSince(start);
    std::printf(
        "%-12s %-10s %d connections announcing %lld MiB, sending %lld MiB: RSS %.0f MiB"
        " before, %.0f MiB peak (VmHWM %.0f MiB); %d refused; a get_users meanwhile:"
        " %d in %.1f ms\n",
        signedIn ? "held saves" : "held guests", qPrintable(storage.name()), settings.held,
        settings.heldAnnounced / kMiB, settings.heldSent / kMiB, before, peak,
        memoryMiB(pid, "VmHWM"), refused, other.status, otherMs);
    std::fflush(stdout);
}

// A document that is one object holding arrays nested almost as deep as a reader takes, over
// and over, to about `bytes`.
QByteArray deepDocument(qint64 bytes) {
    constexpr int kDepth = 500;
    const QByteArray unit = QByteArray(kDepth, '[') + QByteArray(kDepth, ']');
    QByteArray out = "{\"deep\":[";
    out.reserve(bytes + unit.size() + 8);
    while (out.size() < bytes) out += unit + ',';
    out.chop(1);
    return out + "]}";
}

void runDeepSave(const Settings& settings, Storage& storage) {
    const std::unique_ptr<DevServerProcess> server = startServer(storage);
    if (!server) return;
    const quint16 port = server->port();
    const QByteArray cookie = sessionOf(*server, kAccounts[0]);
    constexpr int kAskers = 10;
    std::atomic<bool> done{false};
    std::vector<Tally> asked(kAskers);
    Tally big;
    HttpResult bigAnswer;
    const QByteArray document = deepDocument(settings.deepBytes);
    const QByteArray body = QByteArray::fromStdString(
        protocol::saveAnnotationRequestBody(3, "", view(document), std::nullopt, 0).json);
    onThreads(kAskers + 1, [&](int i) {
        if (i == kAskers) {
            QThread::msleep(500);
            const Clock::time_point start = Clock::now();
            bigAnswer = testing::rawHttp(
                port, postRequest("/api.php?action=save_annotation", body, cookie));
            big.add(millisecondsSince(start));
            QThread::msleep(500);
            done = true;
            return;
        }
        Connection connection(port, QHostAddress::LocalHost);
        while (!done) {
            const Clock::time_point start = Clock::now();
            const HttpResult answer =
                connection.send(getRequest("/api.php?action=get_users", cookie));
            asked[i].add(millisecondsSince(start));
            if (answer.status != 200) asked[i].fail(answer);
        }
    });
    if (bigAnswer.status != 200) workFailed = true;
    Tally others;
    for (const Tally& tally : asked) others.merge(tally);
    std::printf(
        "%-12s %-10s a %.0f MiB nested save: %d in %.0f ms; peak RSS %.0f MiB;"
        " %d other phones' requests meanwhile:\n",
        "deep save", qPrintable(storage.name()), double(body.size()) / kMiB, bigAnswer.status,
        big.percentile(0.5), memoryMiB(server->processId(), "VmHWM"), kAskers);
    printRow("deep save", storage.name(), "others", others, 1.0);
    std::fflush(stdout);
}

constexpr qint64 kStreamPieceBytes = kMiB;
constexpr int kStreamWaitMs = 60'000;

// The header of the answer on `socket` and how long its body is; status 0 when none came.
std::pair<HttpResult, qint64> readAnswerHead(QTcpSocket& socket, QByteArray& received) {
    HttpResult head;
    qsizetype end = -1;
    while ((end = received.indexOf("\r\n\r\n")) < 0) {
        if (!socket.waitForReadyRead(kStreamWaitMs)) return {head, -1};
        received += socket.readAll();
    }
    qint64 length = -1;
    for (const QByteArray& line : received.left(end).split('\n')) {
        const QByteArray lower = line.trimmed().toLower();
        if (lower.startsWith("content-length:")) length = lower.mid(15).trimmed().toLongLong();
    }
    head.status = received.left(received.indexOf(' ', 9)).mid(9).toInt();
    received.remove(0, end + 4);
    return {head, length};
}

// Sends the file as the body of a POST to `path` in pieces, and reads the (small) answer.
HttpResult streamUpload(quint16 port, const QByteArray& path, const QByteArray& cookie,
                        const QString& filePath) {
    QFile file(filePath);
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!file.open(QIODevice::ReadOnly) || !socket.waitForConnected(kStreamWaitMs)) return {};
    socket.write("POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nCookie: " + cookie +
                 "\r\nContent-Type: application/pdf\r\nContent-Length: " +
                 QByteArray::number(file.size()) + "\r\n\r\n");
    while (!file.atEnd()) {
        socket.write(file.read(kStreamPieceBytes));
        while (socket.bytesToWrite() > kStreamPieceBytes) {
            if (!socket.waitForBytesWritten(kStreamWaitMs)) return {};
        }
    }
    QByteArray received;
    auto [answer, length] = readAnswerHead(socket, received);
    while (length >= 0 && received.size() < length && socket.waitForReadyRead(kStreamWaitMs)) {
        received += socket.readAll();
    }
    answer.body = received;
    return answer;
}

// GETs `path` and hashes the body as it comes, holding at most a piece of it.
std::pair<HttpResult, QByteArray> streamDownload(quint16 port, const QByteArray& path,
                                                 const QByteArray& cookie) {
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!socket.waitForConnected(kStreamWaitMs)) return {};
    socket.write(getRequest(path, cookie));
    QByteArray received;
    auto [answer, length] = readAnswerHead(socket, received);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(received);
    qint64 count = received.size();
    while (count < length) {
        if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(kStreamWaitMs)) break;
        const QByteArray piece = socket.read(kStreamPieceBytes);
        hash.addData(piece);
        count += piece.size();
    }
    if (count != length) answer.status = 0;
    return {answer, hash.result()};
}

void runBigFile(const Settings& settings, Storage& storage) {
    const std::unique_ptr<DevServerProcess> server = startServer(storage);
    if (!server) return;
    QTemporaryFile blueprint;
    if (!blueprint.open() || !testing::writeSamplePdf(blueprint, 3, settings.bigBytes)) {
        std::printf("big file: cannot write the blueprint\n");
        return;
    }
    blueprint.close();
    const std::optional<QByteArray> sent = [&]() -> std::optional<QByteArray> {
        QFile file(blueprint.fileName());
        QCryptographicHash hash(QCryptographicHash::Sha256);
        if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file)) return std::nullopt;
        return hash.result();
    }();
    const QByteArray cookie = sessionOf(*server, kAccounts[0]);  // Alex, a manager
    const qint64 pid = server->processId();
    const double before = memoryMiB(pid, "VmRSS");

    QElapsedTimer clock;
    clock.start();
    const HttpResult uploaded =
        streamUpload(server->port(), "/api.php?action=upload_drawing&project_id=1&name=Big", cookie,
                     blueprint.fileName());
    const double uploadSeconds = double(clock.restart()) / 1000.0;
    const std::optional<Json> answer = uploaded.json();
    const std::string path =
        answer ? (*answer)["drawing"].value("original_path", std::string()) : std::string();
    const auto [downloaded, received] =
        streamDownload(server->port(), "/" + QByteArray::fromStdString(path), cookie);
    const double downloadSeconds = double(clock.elapsed()) / 1000.0;
    const double peak = memoryMiB(pid, "VmHWM");
    std::printf(
        "%-12s %-10s a %.0f MiB PDF: upload %d in %.1f s, download %d in %.1f s, bytes %s;"
        " server RSS %.0f MiB before, peak %.0f MiB (%+.0f MiB, goal under 64)\n",
        "big file", qPrintable(storage.name()), double(QFileInfo(blueprint).size()) / kMiB,
        uploaded.status, uploadSeconds, downloaded.status, downloadSeconds,
        sent && *sent == received ? "identical" : "DIFFERENT", before, peak, peak - before);
    std::fflush(stdout);
}

Settings parse(const QStringList& arguments) {
    Settings settings;
    for (int i = 1; i + 1 < arguments.size(); i += 2) {
        const QString& name = arguments[i];
        const QString& value = arguments[i + 1];
        if (name == QLatin1String("--seconds")) settings.seconds = value.toDouble();
        if (name == QLatin1String("--clients")) settings.clients = value.toInt();
        if (name == QLatin1String("--guessers")) settings.guessers = value.toInt();
        if (name == QLatin1String("--held")) settings.held = value.toInt();
        if (name == QLatin1String("--deep-mib")) settings.deepBytes = value.toLongLong() * kMiB;
        if (name == QLatin1String("--big-mib")) settings.bigBytes = value.toLongLong() * kMiB;
        if (name == QLatin1String("--storage")) settings.storages = QStringList{value};
    }
    return settings;
}

}  // namespace
}  // namespace kestrin::bench

int main(int argc, char** argv) {
    using namespace kestrin::bench;
    QCoreApplication app(argc, argv);
    const Settings settings = parse(app.arguments());
    std::printf(
        "kestrin-devserver under load: %d phones for %.0f s, %d guessers, %d held bodies"
        " (loopback; the figures include the clients' own work on this machine)\n",
        settings.clients, settings.seconds, settings.guessers, settings.held);
    printHeader();
    for (const QString& name : settings.storages) {
        Storage storage(name);
        runLoad(settings, storage, false);
        runLoad(settings, storage, true);
        if (settings.bigBytes > 0) runBigFile(settings, storage);
    }
    Storage sqlite(QStringLiteral("sqlite"));
    runHeldBodies(settings, sqlite, false);
    runHeldBodies(settings, sqlite, true);
    if (settings.deepBytes > 0) runDeepSave(settings, sqlite);
    if (workFailed) std::printf("some of the work failed: these figures measure nothing\n");
    return workFailed ? 1 : 0;
}
