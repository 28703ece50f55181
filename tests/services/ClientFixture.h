// What the client tests share: a scripted server on 127.0.0.1, a private data folder, an
// in-memory secure store, and a client whose base URL points at the server.
#pragma once

#include <gtest/gtest.h>

#include <QCoroTask>
#include <QTemporaryDir>
#include <memory>
#include <variant>

#include "MemorySecureStore.h"
#include "ScriptedHttpServer.h"
#include "services/network/KestrinApiClient.h"
#include "services/storage/AppDefaults.h"
#include "services/storage/AppPaths.h"
#include "services/storage/DeviceStorage.h"

namespace kestrin::services::testing {

using kestrin::testing::RecordedRequest;
using kestrin::testing::ScriptedHttpServer;
using kestrin::testing::ScriptedResponse;

// Runs a coroutine to its end on a local event loop.
template <class T>
T await(QCoro::Task<T> task) {
    return QCoro::waitFor(std::move(task));
}

// The error of a result that must have failed (a default error, after a test failure, when it
// did not).
template <class T>
protocol::ClientError errorOf(const protocol::ApiResult<T>& result) {
    EXPECT_TRUE(std::holds_alternative<protocol::ClientError>(result));
    if (const auto* error = std::get_if<protocol::ClientError>(&result)) return *error;
    return {};
}

class ClientFixture : public ::testing::Test {
protected:
    ClientFixture() { useTimeouts({}); }

    // A new client (as a new start of the app would create it) over the same folder and
    // secrets, with the given timeouts.
    void useTimeouts(ClientTimeouts timeouts) {
        client.reset();
        client = std::make_unique<KestrinApiClient>(openStorage(secrets), timeouts);
        client->defaults().setBaseUrl(server.baseUrl());
    }

    std::unique_ptr<DeviceStorage> openStorage(std::shared_ptr<SecureStore> store) const {
        AppDefaults defaults;
        defaults.defaultServerUrl = QStringLiteral("https://drawings.kestrin.test");
        defaults.serviceHostName = QStringLiteral("drawings.kestrin.test");
        defaults.offlineUserEmail = QStringLiteral("offline@kestrin.test");
        return std::make_unique<DeviceStorage>(AppPaths::under(folder.path()), defaults,
                                               std::move(store));
    }

    QString filePath(const QString& name) const { return folder.filePath(name); }

    QTemporaryDir folder;
    ScriptedHttpServer server;
    std::shared_ptr<MemorySecureStore> secrets = std::make_shared<MemorySecureStore>();
    std::unique_ptr<KestrinApiClient> client;
};

}  // namespace kestrin::services::testing
