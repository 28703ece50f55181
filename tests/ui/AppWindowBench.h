// What the screen benchmarks share: a process set up as the app sets itself up (software
// scene graph, the Basic style, the app's QML types), a client over a private data folder
// without secrets, and the app's window over a fresh view model, built and torn down as
// main.cpp does.
#pragma once

#include <QCoroTask>
#include <QEventLoop>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTimer>
#include <functional>
#include <memory>

#include "../bench/BenchApp.h"
#include "app/AppSession.h"
#include "app/DesktopActions.h"
#include "app/DrawingsViewModel.h"
#include "app/QmlTypes.h"
#include "services/network/KestrinApiClient.h"
#include "services/storage/DeviceStorage.h"
#include "services/storage/SecureStore.h"

namespace kestrin::bench {

inline void ensureScreensBenchApp() {
    ensureBenchApp();
    static const bool ready = [] {
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        QQuickStyle::setStyle(QStringLiteral("Basic"));
        app::registerQmlTypes();
        return true;
    }();
    (void)ready;
}

// Secrets are not what is measured.
class NoSecrets final : public services::SecureStore {
public:
    QCoro::Task<std::optional<QString>> read(QString) override { co_return std::nullopt; }
    QCoro::Task<bool> write(QString, QString) override { co_return true; }
    QCoro::Task<bool> remove(QString) override { co_return true; }
};

// A server where nothing listens: every request fails at once.
inline services::AppDefaults screensBenchDefaults() {
    return {QStringLiteral("http://127.0.0.1:1"), QStringLiteral("drawings.bench.test"),
            QStringLiteral("offline@bench.test")};
}

inline std::unique_ptr<services::KestrinApiClient> screensBenchClient(
    const services::AppPaths& paths) {
    auto client =
        std::make_unique<services::KestrinApiClient>(std::make_unique<services::DeviceStorage>(
            paths, screensBenchDefaults(), std::make_shared<NoSecrets>()));
    QCoro::waitFor(client->storesReady());
    return client;
}

class AppWindow {
public:
    explicit AppWindow(services::KestrinApiClient& client)
        : vm_(std::make_unique<app::DrawingsViewModel>(client, screensBenchDefaults())),
          session_(std::make_unique<app::AppSession>(*vm_)),
          engine_(std::make_unique<QQmlApplicationEngine>()) {
        engine_->rootContext()->setContextProperty(QStringLiteral("viewModel"), vm_.get());
        engine_->rootContext()->setContextProperty(QStringLiteral("editorController"),
                                                   &session_->editor());
        engine_->rootContext()->setContextProperty(QStringLiteral("desktop"), &desktop_);
        engine_->load(QUrl(QStringLiteral("qrc:/Kestrin/App/Main.qml")));
        window_ = qobject_cast<QQuickWindow*>(engine_->rootObjects().value(0));
    }
    ~AppWindow() {
        engine_.reset();
        QCoro::waitFor(vm_->idle());
        session_.reset();
        vm_.reset();
    }
    AppWindow(const AppWindow&) = delete;
    AppWindow& operator=(const AppWindow&) = delete;

    // None when Main.qml did not load.
    QQuickWindow* window() const { return window_; }
    app::DrawingsViewModel& viewModel() { return *vm_; }

    // The visible item of that name, or none.
    QQuickItem* shown(const QString& name) const { return findShown(window_->contentItem(), name); }
    static QQuickItem* findShown(QQuickItem* from, const QString& name) {
        if (!from || !from->isVisible()) return nullptr;
        if (from->objectName() == name) return from;
        for (QQuickItem* child : from->childItems()) {
            if (QQuickItem* found = findShown(child, name)) return found;
        }
        return nullptr;
    }

    // Runs the event loop until `done` holds at a swapped frame, or for 30 s at most.
    void untilFrame(const std::function<bool()>& done) {
        QEventLoop loop;
        QObject::connect(window_, &QQuickWindow::frameSwapped, &loop, [&] {
            if (done()) loop.quit();
        });
        QTimer::singleShot(30000, &loop, &QEventLoop::quit);
        loop.exec();
    }

private:
    std::unique_ptr<app::DrawingsViewModel> vm_;
    std::unique_ptr<app::AppSession> session_;
    app::DesktopActions desktop_;
    std::unique_ptr<QQmlApplicationEngine> engine_;
    QQuickWindow* window_ = nullptr;
};

}  // namespace kestrin::bench
