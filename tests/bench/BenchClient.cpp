/*
 * Builds an API client over device storage rooted in the caller's folder, with a secret store that
 * remembers nothing, and returns it only once its stores report ready.
 */
#include "BenchClient.h"

#include <QCoroTask>
#include <optional>

#include "services/storage/DeviceStorage.h"
#include "services/storage/SecureStore.h"

namespace kestrin::bench {
namespace {

class NoSecrets final : public services::SecureStore {
public:
    // A write or removal reports success although nothing is kept, so a caller that checks the
    // result carries on, but a later read still finds no value.
    QCoro::Task<std::optional<QString>> read(QString) override { co_return std::nullopt; }
    QCoro::Task<bool> write(QString, QString) override { co_return true; }
    QCoro::Task<bool> remove(QString) override { co_return true; }
};

}  // namespace

services::AppDefaults appDefaults(const QString& serverUrl) {
    return {serverUrl, QStringLiteral("drawings.kestrin.test"),
            QStringLiteral("offline@kestrin.test")};
}

std::unique_ptr<services::KestrinApiClient> clientOver(const QString& folder,
                                                       const QString& serverUrl) {
    auto client =
        std::make_unique<services::KestrinApiClient>(std::make_unique<services::DeviceStorage>(
            services::AppPaths::under(folder), appDefaults(serverUrl),
            std::make_shared<NoSecrets>()));
    // Waits in a nested Qt event loop, so the application object must exist before a client is
    // made.
    QCoro::waitFor(client->storesReady());
    return client;
}

}  // namespace kestrin::bench
