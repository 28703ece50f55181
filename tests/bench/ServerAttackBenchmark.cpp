// The attacks and faults a company's server meets, on the real kestrin-devserver, reached on
// loopback only (`make test-load`). Each scenario runs for a bounded time, prints what it
// measured beside its goal, and fails the process when the goal is missed:
//
//   silent crowd     SILENT connections that send nothing, from one address and then from as
//                    many addresses; a signed-in phone's requests meanwhile (goal: each
//                    answered within 1 s).
//   trickled sign-ins  SILENT connections each announcing a 64 KiB sign-in body and sending
//                    its first byte only; another company's saves meanwhile (goal: all
//                    stored).
//   slow downloads   three readers of a 100 MiB blueprint at 1 MiB/s each; another company's
//                    saves meanwhile (goal: all stored; server memory growth under 64 MiB).
//   guessers         10 guessers behind one trusted proxy, each from its own client address,
//                    while the real user signs in through it (goal: each sign-in within 1 s),
//                    then 20 right sign-ins at once from one address.
//   lost database    (PostgreSQL) phones saving while the server's database connection is
//                    ended every few seconds (goal: no 500, requests answered again within
//                    5 s of each loss, every acknowledged save in the audit).
//
// Arguments: --seconds N (each scenario's load time, 20), --silent N (1100).
#include <sys/resource.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTcpSocket>
#include <QTemporaryFile>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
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

constexpr qint64 kMiB = 1024 * 1024;
constexpr int kWaitMs = 60'000;

struct Settings {
    double seconds = 20;
    int silent = 1100;
};

bool missed = false;  // a goal was missed or the work did not happen

void verdict(bool met, const char* goal) {
    std::printf("    %s: %s\n", goal, met ? "met" : "MISSED");
    std::fflush(stdout);
    if (!met) missed = true;
}

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

Clock::duration seconds(double count) {
    return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(count));
}

std::string_view view(const QByteArray& bytes) {
    return {bytes.constData(), std::size_t(bytes.size())};
}

QByteArray loginBody(const char* email, const char* password) {
    return QByteArray::fromStdString(protocol::loginRequestBody(email, password).json);
}

QByteArray sessionOf(const DevServerProcess& server, const char* email, const char* password,
                     const QByteArray& extraHeader = {}) {
    QByteArray request = postRequest("/api.php?action=login", loginBody(email, password));
    if (!extraHeader.isEmpty()) request.insert(request.indexOf("\r\n") + 2, extraHeader + "\r\n");
    return testing::sessionCookieOf(testing::rawHttp(server.port(), request));
}

// The ids and revisions of the first drawing the session's company lists.
std::pair<std::int64_t, std::int64_t> firstDrawing(quint16 port, const QByteArray& cookie) {
    const HttpResult data =
        testing::rawHttp(port, getRequest("/api.php?action=get_project_data", cookie));
    const Json drawing = data.json().value_or(Json::object())["data"]["drawings"][0];
    return {drawing.value("id", std::int64_t{0}), drawing.value("revision", std::int64_t{0})};
}

// Latencies of a kind of request, and how many failed.
struct Tally {
    std::vector<double> ms;
    long failed = 0;
    QByteArray firstFailure;

    void add(double latency, const HttpResult& answer, bool ok) {
        ms.push_back(latency);
        if (ok) return;
        ++failed;
        if (firstFailure.isEmpty()) {
            firstFailure = QByteArray::number(answer.status) + ' ' + answer.body.left(100);
        }
    }
    double max() const { return ms.empty() ? 0 : *std::max_element(ms.begin(), ms.end()); }
    double median() {
        if (ms.empty()) return 0;
        std::sort(ms.begin(), ms.end());
        return ms[ms.size() / 2];
    }
    void print(const char* scenario, const char* what) {
        std::printf("%-18s %-12s %6zu requests, %ld failed, p50 %.1f ms, max %.1f ms  %s\n",
                    scenario, what, ms.size(), failed, median(), max(), firstFailure.constData());
        std::fflush(stdout);
    }
};

// Saves of one phone on its company's first drawing, each on top of the revision the last
// one made, until `deadline`.
Tally saveUntil(quint16 port, const QByteArray& cookie, Clock::time_point deadline,
                const QHostAddress& from = QHostAddress::LocalHost) {
    Tally tally;
    auto [drawing, revision] = firstDrawing(port, cookie);
    for (std::uint32_t n = 1; Clock::now() < deadline; ++n) {
        const protocol::PostBody body = protocol::saveAnnotationRequestBody(
            drawing, "", markupDocument(50, n), std::nullopt, 0, revision);
        const Clock::time_point start = Clock::now();
        const HttpResult answer =
            PendingHttp(port,
                        postRequest("/api.php?action=save_annotation",
                                    QByteArray::fromStdString(body.json), cookie),
                        from)
                .wait();
        tally.add(msSince(start), answer, answer.status == 200);
        if (answer.status == 200) ++revision;
        QThread::msleep(50);
    }
    return tally;
}

std::unique_ptr<DevServerProcess> startServer(const QStringList& arguments) {
    auto server = std::make_unique<DevServerProcess>(QStringList{"--seed", "demo"} + arguments);
    if (!server->started()) {
        std::printf("the server did not start: %s\n", qPrintable(server->startError()));
        missed = true;
        return nullptr;
    }
    return server;
}

// Connections that send `bytes` and then wait, from `addresses` loopback addresses in turn.
std::vector<std::unique_ptr<QTcpSocket>> openCrowd(quint16 port, int count, int addresses,
                                                   const QByteArray& bytes) {
    std::vector<std::unique_ptr<QTcpSocket>> crowd;
    for (int i = 0; i < count; ++i) {
        auto socket = std::make_unique<QTcpSocket>();
        const int a = i % addresses;
        socket->bind(QHostAddress(QStringLiteral("127.1.%1.%2").arg(a / 250).arg(1 + a % 250)));
        socket->connectToHost(QHostAddress::LocalHost, port);
        if (!socket->waitForConnected(kWaitMs)) break;
        if (!bytes.isEmpty()) {
            socket->write(bytes);
            socket->waitForBytesWritten(kWaitMs);
        }
        crowd.push_back(std::move(socket));
    }
    return crowd;
}

int stillOpen(const std::vector<std::unique_ptr<QTcpSocket>>& crowd) {
    int open = 0;
    for (const auto& socket : crowd) {
        socket->waitForReadyRead(0);
        if (socket->state() == QAbstractSocket::ConnectedState && socket->bytesAvailable() == 0) {
            ++open;
        }
    }
    return open;
}

void runSilentCrowd(const Settings& settings) {
    const std::unique_ptr<DevServerProcess> server = startServer({});
    if (!server) return;
    const QByteArray alex = sessionOf(*server, "alex@demo.kestrin.example", "demo-alex-2026");
    for (const int addresses : {1, settings.silent}) {
        const auto crowd = openCrowd(server->port(), settings.silent, addresses, {});
        Tally phone;
        const Clock::time_point deadline = Clock::now() + seconds(settings.seconds / 2);
        while (Clock::now() < deadline) {
            const Clock::time_point start = Clock::now();
            const HttpResult answer =
                PendingHttp(server->port(), getRequest("/api.php?action=get_users", alex),
                            QHostAddress(QStringLiteral("127.0.0.9")))
                    .wait();
            phone.add(msSince(start), answer, answer.status == 200);
            QThread::msleep(100);
        }
        std::printf("%-18s %d silent connections from %d address(es): %d held open\n",
                    "silent crowd", settings.silent, addresses, stillOpen(crowd));
        phone.print("silent crowd", "phone");
        verdict(phone.failed == 0 && phone.max() < 1000, "every phone request within 1 s");
    }
}

void runTrickledSignIns(const Settings& settings) {
    const std::unique_ptr<DevServerProcess> server = startServer({});
    if (!server) return;
    const QByteArray casey =
        sessionOf(*server, "casey@northgate.kestrin.example", "demo-casey-2026");
    const QByteArray head =
        "POST /api.php?action=login HTTP/1.1\r\nHost: 127.0.0.1\r\n"
        "Content-Type: application/json\r\nContent-Length: 65536\r\n\r\n{";
    const auto crowd = openCrowd(server->port(), settings.silent, settings.silent, head);
    const Clock::time_point deadline = Clock::now() + seconds(settings.seconds);
    Tally saves = saveUntil(server->port(), casey, deadline);
    std::printf("%-18s %d connections announcing 64 KiB sign-ins: %d still open after %.0f s\n",
                "trickled sign-ins", settings.silent, stillOpen(crowd), settings.seconds);
    saves.print("trickled sign-ins", "other saves");
    verdict(saves.failed == 0 && !saves.ms.empty(), "every other company's save stored");
}

void runSlowDownloads(const Settings& settings) {
    const std::unique_ptr<DevServerProcess> server = startServer({});
    if (!server) return;
    QTemporaryFile blueprint;
    if (!blueprint.open() || !testing::writeSamplePdf(blueprint, 3, 100 * kMiB)) {
        std::printf("slow downloads: cannot write the blueprint\n");
        missed = true;
        return;
    }
    blueprint.flush();
    const QByteArray alex = sessionOf(*server, "alex@demo.kestrin.example", "demo-alex-2026");
    const QByteArray casey =
        sessionOf(*server, "casey@northgate.kestrin.example", "demo-casey-2026");
    // The upload, sent whole from the file.
    QFile file(blueprint.fileName());
    file.open(QIODevice::ReadOnly);
    QTcpSocket upload;
    upload.connectToHost(QHostAddress::LocalHost, server->port());
    upload.waitForConnected(kWaitMs);
    upload.write(
        "POST /api.php?action=upload_drawing&project_id=1&name=Big HTTP/1.1\r\n"
        "Host: 127.0.0.1\r\nCookie: " +
        alex + "\r\nContent-Length: " + QByteArray::number(file.size()) + "\r\n\r\n");
    while (!file.atEnd()) {
        upload.write(file.read(kMiB));
        while (upload.bytesToWrite() > kMiB) upload.waitForBytesWritten(kWaitMs);
    }
    QByteArray answer;
    while (!answer.contains("}") && upload.waitForReadyRead(kWaitMs)) answer += upload.readAll();
    const std::string path =
        Json::parse(answer.mid(answer.indexOf('{')).toStdString(), nullptr, false)["drawing"].value(
            "original_path", std::string());
    const qint64 pid = server->processId();
    const double before = memoryMiB(pid, "VmRSS");

    const Clock::time_point deadline = Clock::now() + seconds(settings.seconds);
    std::vector<qint64> read(3, 0);
    std::vector<std::thread> readers;
    for (int r = 0; r < 3; ++r) {
        readers.emplace_back([&, r] {
            QTcpSocket socket;
            socket.setReadBufferSize(64 * 1024);
            socket.connectToHost(QHostAddress::LocalHost, server->port());
            if (!socket.waitForConnected(kWaitMs)) return;
            socket.write(getRequest("/" + QByteArray::fromStdString(path), alex));
            // 1 MiB/s: 100 KiB every 100 ms.
            while (Clock::now() < deadline) {
                QThread::msleep(100);
                qint64 taken = 0;
                while (taken < 100 * 1024 && socket.waitForReadyRead(100)) {
                    taken += socket.read(100 * 1024 - taken).size();
                }
                read[std::size_t(r)] += taken;
            }
        });
    }
    Tally saves = saveUntil(server->port(), casey, deadline);
    for (std::thread& reader : readers) reader.join();
    const double peak = memoryMiB(pid, "VmHWM");
    std::printf(
        "%-18s three readers took %.0f, %.0f and %.0f MiB; server RSS %.0f MiB before,"
        " peak %.0f MiB (%+.0f MiB)\n",
        "slow downloads", double(read[0]) / kMiB, double(read[1]) / kMiB, double(read[2]) / kMiB,
        before, peak, peak - before);
    saves.print("slow downloads", "other saves");
    verdict(saves.failed == 0 && !saves.ms.empty(), "every other company's save stored");
    verdict(peak - before < 64, "server memory growth under 64 MiB");
}

QByteArray forwardedLogin(const char* email, const char* password, const QByteArray& client) {
    QByteArray request = postRequest("/api.php?action=login", loginBody(email, password));
    return request.insert(request.indexOf("\r\n") + 2, "X-Forwarded-For: " + client + "\r\n");
}

void runGuessers(const Settings& settings) {
    const std::unique_ptr<DevServerProcess> server = startServer({"--trusted-proxy", "127.0.0.1"});
    if (!server) return;
    const quint16 port = server->port();
    const Clock::time_point deadline = Clock::now() + seconds(settings.seconds);
    std::vector<long> guesses(10, 0);
    std::vector<std::thread> guessers;
    for (int g = 0; g < 10; ++g) {
        guessers.emplace_back([&, g] {
            const QByteArray client = "198.51.100." + QByteArray::number(10 + g);
            for (int n = 0; Clock::now() < deadline; ++n) {
                const std::string email = "alex@demo.kestrin.example";
                PendingHttp(port, forwardedLogin(n % 2 == 0 ? email.c_str() : "x@y.example",
                                                 "wrong", client))
                    .wait();
                ++guesses[std::size_t(g)];
            }
        });
    }
    Tally real;
    while (Clock::now() < deadline) {
        const Clock::time_point start = Clock::now();
        const HttpResult answer = PendingHttp(port, forwardedLogin("sam@demo.kestrin.example",
                                                                   "demo-sam-2026", "203.0.113.5"))
                                      .wait();
        real.add(msSince(start), answer, answer.status == 200);
        QThread::msleep(500);
    }
    for (std::thread& guesser : guessers) guesser.join();
    long all = 0;
    for (const long count : guesses) all += count;
    std::printf("%-18s 10 guessers behind one proxy sent %ld wrong passwords\n", "guessers", all);
    real.print("guessers", "real user");
    verdict(real.failed == 0 && real.max() < 1000, "every real sign-in within 1 s");

    // Twenty right passwords at once from one address.
    Tally together;
    std::vector<std::thread> signIns;
    std::vector<std::pair<double, HttpResult>> results(20);
    for (int i = 0; i < 20; ++i) {
        signIns.emplace_back([&, i] {
            const Clock::time_point start = Clock::now();
            HttpResult answer = PendingHttp(port, forwardedLogin("sam@demo.kestrin.example",
                                                                 "demo-sam-2026", "203.0.113.6"))
                                    .wait();
            results[std::size_t(i)] = {msSince(start), std::move(answer)};
        });
    }
    for (std::thread& signIn : signIns) signIn.join();
    for (const auto& [ms, answer] : results) together.add(ms, answer, answer.status == 200);
    together.print("guessers", "20 at once");
    verdict(together.failed == 0, "twenty right sign-ins at once all signed in");
}

// Ends every connection to the server's database but the caller's own.
bool endServerConnections(const QString& database) {
    QProcess psql;
    psql.start(QStringLiteral("psql"),
               {QStringLiteral("-qAt"), QStringLiteral("-d"), database, QStringLiteral("-c"),
                QStringLiteral("SELECT count(pg_terminate_backend(pid)) FROM pg_stat_activity"
                               " WHERE datname = current_database() AND pid <> pg_backend_pid()")});
    return psql.waitForFinished(kWaitMs) && psql.exitStatus() == QProcess::NormalExit &&
           psql.exitCode() == 0 && psql.readAllStandardOutput().trimmed().toInt() > 0;
}

void runLostDatabase(const Settings& settings) {
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!env.contains(QStringLiteral("PGHOST"))) {
        std::printf(
            "lost database: skipped, no PGHOST (make test-load runs under pg_virtualenv)\n");
        return;
    }
    const QString database = QStringLiteral("kestrin_attack_lost");
    QProcess::execute(QStringLiteral("dropdb"), {QStringLiteral("--if-exists"), database});
    if (QProcess::execute(QStringLiteral("createdb"), {database}) != 0) {
        std::printf("lost database: createdb failed\n");
        missed = true;
        return;
    }
    const std::unique_ptr<DevServerProcess> server = startServer(
        {"--database",
         QStringLiteral("postgresql://%1:%2@%3:%4/%5")
             .arg(env.value(QStringLiteral("PGUSER")), env.value(QStringLiteral("PGPASSWORD")),
                  env.value(QStringLiteral("PGHOST")),
                  env.value(QStringLiteral("PGPORT"), QStringLiteral("5432")), database)});
    if (!server) return;
    const quint16 port = server->port();
    const QByteArray casey =
        sessionOf(*server, "casey@northgate.kestrin.example", "demo-casey-2026");
    auto [drawing, revision] = firstDrawing(port, casey);
    const Clock::time_point deadline = Clock::now() + seconds(settings.seconds);
    std::atomic<bool> done{false};
    int losses = 0;
    std::thread killer([&] {
        while (!done) {
            QThread::msleep(3000);
            if (!done && endServerConnections(database)) ++losses;
        }
    });
    long acknowledged = 0, busy = 0, errors = 0;
    double longestOutage = 0;
    bool inOutage = false;
    Clock::time_point outageStart;
    for (std::uint32_t n = 1; Clock::now() < deadline; ++n) {
        const protocol::PostBody body = protocol::saveAnnotationRequestBody(
            drawing, "", markupDocument(50, n), std::nullopt, 0, revision);
        const HttpResult answer =
            testing::rawHttp(port, postRequest("/api.php?action=save_annotation",
                                               QByteArray::fromStdString(body.json), casey));
        if (answer.status == 200) {
            ++acknowledged;
            ++revision;
            if (inOutage) longestOutage = std::max(longestOutage, msSince(outageStart));
            inOutage = false;
        } else if (answer.status == 503) {
            ++busy;
            if (!inOutage) outageStart = Clock::now();
            inOutage = true;
        } else {
            ++errors;
        }
        QThread::msleep(20);
    }
    done = true;
    killer.join();
    const HttpResult audit =
        testing::rawHttp(port, getRequest("/api.php?action=get_drawing_annotation&drawing_id=" +
                                              QByteArray::number(qint64(drawing)),
                                          casey));
    const std::optional<std::int64_t> stored =
        protocol::readDrawingAnnotationAnswer(view(audit.body)).revision;
    std::printf(
        "%-18s %d lost connections: %ld saves acknowledged, %ld busy (503), %ld other errors;"
        " longest time without a save %.0f ms; drawing at revision %lld\n",
        "lost database", losses, acknowledged, busy, errors, longestOutage,
        static_cast<long long>(stored.value_or(-1)));
    verdict(errors == 0, "no answer but 200 or 503");
    verdict(longestOutage < 5000, "saves answered again within 5 s of each loss");
    verdict(stored == revision, "every acknowledged save on the server");
}

Settings parse(const QStringList& arguments) {
    Settings settings;
    for (int i = 1; i + 1 < arguments.size(); i += 2) {
        if (arguments[i] == QLatin1String("--seconds"))
            settings.seconds = arguments[i + 1].toDouble();
        if (arguments[i] == QLatin1String("--silent")) settings.silent = arguments[i + 1].toInt();
    }
    return settings;
}

// The crowds need more open files than a shell's default 1024.
void raiseOpenFiles() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &limit);
    }
}

}  // namespace
}  // namespace kestrin::bench

int main(int argc, char** argv) {
    using namespace kestrin::bench;
    QCoreApplication app(argc, argv);
    raiseOpenFiles();
    const Settings settings = parse(app.arguments());
    std::printf("kestrin-devserver under attack: %.0f s per scenario, crowds of %d (loopback)\n",
                settings.seconds, settings.silent);
    runSilentCrowd(settings);
    runTrickledSignIns(settings);
    runSlowDownloads(settings);
    runGuessers(settings);
    runLostDatabase(settings);
    if (missed) std::printf("some goals were missed\n");
    return missed ? 1 : 0;
}
