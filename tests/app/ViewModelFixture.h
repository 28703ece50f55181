// What the view-model tests share: a private data folder with an in-memory secure store, a
// client over it, a fixed clock, and the view model started over them as the app starts it.
// Helpers build the records and answers the tests script.
#pragma once

#include <gtest/gtest.h>

#include <QCoroTask>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "MemorySecureStore.h"
#include "ScriptedHttpServer.h"
#include "app/DrawingsViewModel.h"
#include "model/AnnotationsEnvelope.h"
#include "model/DrawingRecord.h"
#include "model/JsonFields.h"
#include "model/User.h"
#include "services/network/KestrinApiClient.h"
#include "services/storage/AppDefaults.h"
#include "services/storage/AppPaths.h"
#include "services/storage/DeviceStorage.h"

namespace kestrin {
inline void PrintTo(const DrawingRecord& r, std::ostream* os) {
    *os << dumpCompact(r.toJson());
}
inline void PrintTo(const User& u, std::ostream* os) {
    *os << dumpCompact(u.toJson());
}
}  // namespace kestrin

namespace kestrin::app::testing {

using kestrin::testing::RecordedRequest;
using kestrin::testing::ScriptedHttpServer;
using kestrin::testing::ScriptedResponse;
using services::AppDefaults;
using services::KestrinApiClient;

inline const QString serviceHost = QStringLiteral("drawings.kestrin.test");
inline const QString offlineEmail = QStringLiteral("offline@kestrin.test");
// Nothing listens there: every request fails at once with "Connection refused".
inline const QString unreachableServer = QStringLiteral("http://127.0.0.1:1");

inline User sampleUser(std::int64_t id = 5) {
    User user;
    user.id = id;
    user.name = "Robin Field";
    user.email = "robin@site.test";
    user.companyId = 1;
    return user;
}

inline PinAnnotation pinAt(double x, double y) {
    PinAnnotation pin;
    pin.x = x;
    pin.y = y;
    pin.type = "Outlet";
    pin.color = "#ff3b30";
    return pin;
}

inline PageMap pagesWithPins(const std::vector<PinAnnotation>& pins) {
    PageMap pages;
    pages[1].pins = pins;
    return pages;
}

inline std::string documentWithPins(const std::vector<PinAnnotation>& pins) {
    return AnnotationsEnvelope::serialize(pagesWithPins(pins));
}

inline DrawingRecord serverDrawing(std::int64_t id, std::string originalPath,
                                   std::optional<std::string> annotations = std::nullopt) {
    DrawingRecord r;
    r.id = id;
    r.localId = "srv_" + std::to_string(id);
    r.projectId = 1;
    r.projectName = "Riverside";
    r.name = "Plan " + std::to_string(id);
    r.originalPath = std::move(originalPath);
    r.annotationsData = std::move(annotations);
    return r;
}

inline QByteArray jsonBytes(const Json& value) {
    const std::string text = dumpCompact(value);
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

// The project-data answer of a server listing `drawings` for `user`.
inline ScriptedResponse projectDataAnswer(const User& user,
                                          const std::vector<DrawingRecord>& drawings) {
    Json list = Json::array();
    for (const DrawingRecord& d : drawings) list.push_back(d.toJson());
    const Json answer = {
        {"success", true},
        {"data",
         {{"user", user.toJson()},
          {"projects", Json::array({{{"id", 1}, {"name", "Riverside"}, {"company_id", 1}}})},
          {"drawings", list}}}};
    return ScriptedResponse::json(jsonBytes(answer));
}

// Runs the event loop until `done` holds (checked every few milliseconds) or the loop has
// run for `limitMs`; true when it holds.
inline bool spinUntil(const std::function<bool()>& done, int limitMs = 20000) {
    QEventLoop loop;
    QTimer poll;
    QTimer limit;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done()) loop.quit();
    });
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    poll.start(5);
    limit.setSingleShot(true);
    limit.start(limitMs);
    if (!done()) loop.exec();
    return done();
}

class ViewModelFixture : public ::testing::Test {
protected:
    ViewModelFixture() { client = newClient(); }

    ~ViewModelFixture() override { stop(); }

    std::unique_ptr<KestrinApiClient> newClient() const {
        AppDefaults defaults = appDefaults();
        return std::make_unique<KestrinApiClient>(std::make_unique<services::DeviceStorage>(
            services::AppPaths::under(folder.path()), defaults, secrets));
    }

    static AppDefaults appDefaults() {
        return AppDefaults{unreachableServer, serviceHost, offlineEmail};
    }

    services::DeviceStorage& storage() { return client->defaults(); }

    // The app's launch: construction starts the sync and the update check.
    DrawingsViewModel& start() {
        vm = std::make_unique<DrawingsViewModel>(*client, appDefaults(), [this] { return now; });
        return *vm;
    }

    // Waits for every operation the view model started and every manifest write.
    void settle() {
        if (vm) QCoro::waitFor(vm->idle());
    }

    template <class T>
    void run(QCoro::Task<T> operation) {
        QCoro::waitFor(std::move(operation));
        settle();
    }

    void stop() {
        settle();
        vm.reset();
        if (client) QCoro::waitFor(client->storesReady());
    }

    // A new launch of the app over the same folder and secrets.
    DrawingsViewModel& restart() {
        stop();
        client = newClient();
        return start();
    }

    QString blueprintsFolder() { return storage().blueprintsDirectory(); }

    QTemporaryDir folder;
    std::shared_ptr<services::MemorySecureStore> secrets =
        std::make_shared<services::MemorySecureStore>();
    std::unique_ptr<KestrinApiClient> client;
    std::unique_ptr<DrawingsViewModel> vm;
    std::int64_t now = 1'800'000'000;
};

}  // namespace kestrin::app::testing
