// Colleagues' photos come down on demand: the first time the editor shows a marker whose
// picture this device lacks, its url is downloaded (the server's guarded files, as blueprints)
// into the device's photos folder, once per url while the app runs; `arrived` says when one
// is there.
#pragma once

#include <QObject>
#include <QString>
#include <set>
#include <string>

namespace kestrin::services {
class KestrinApiClient;
}

namespace kestrin::app {

class PhotoDownloads final : public QObject {
    Q_OBJECT

public:
    explicit PhotoDownloads(services::KestrinApiClient& api, QObject* parent = nullptr);

    // Starts the download of `url` unless it runs or ran already.
    void want(const std::string& url);

signals:
    void arrived(const QString& url);

private:
    services::KestrinApiClient& api_;
    std::set<std::string> asked_;
};

}  // namespace kestrin::app
