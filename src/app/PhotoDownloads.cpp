/*
 * Fetches photos in coroutines that run on after want returns, and reports the ones that succeed
 * through the arrived signal.
 */
#include "app/PhotoDownloads.h"

#include <QCoroTask>
#include <QDir>
#include <QFileInfo>
#include <QPointer>

#include "services/network/KestrinApiClient.h"
#include "services/storage/AppPaths.h"
#include "services/storage/DevicePhotos.h"

namespace kestrin::app {
namespace {

// Strings come by value because the caller's may be gone once the coroutine resumes; api is a
// reference and has to outlive the download.
QCoro::Task<> download(QPointer<PhotoDownloads> downloads, services::KestrinApiClient& api,
                       std::string url, QString target,
                       void (PhotoDownloads::*arrived)(const QString&)) {
    QDir().mkpath(QFileInfo(target).absolutePath());
    const auto result = co_await api.downloadBlueprintFile(QString::fromStdString(url), target);
    // The QPointer is null if the object was destroyed during the wait.
    if (downloads && std::holds_alternative<std::monostate>(result)) {
        (downloads.data()->*arrived)(QString::fromStdString(url));
    }
}

}  // namespace

PhotoDownloads::PhotoDownloads(services::KestrinApiClient& api, QObject* parent)
    : QObject(parent), api_(api) {}

void PhotoDownloads::want(const std::string& url) {
    // The url is recorded before its download starts, so a repeat during it stops here.
    if (url.empty() || !asked_.insert(url).second) return;
    const QString target =
        services::downloadedPhotoPath(services::AppPaths::fromEnvironment(), url);
    download(this, api_, url, target, &PhotoDownloads::arrived);
}

}  // namespace kestrin::app
