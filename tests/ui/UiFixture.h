// What the screen tests share: the app's window (Main.qml from the app's own QML module) over a
// real view model on a private data folder with secrets in memory, and helpers to find items
// by object name, click and drag them like a user, wait for the screens, and save screenshots
// beside the test binary.
#pragma once

#include <gtest/gtest.h>

#include <QCoroTask>
#include <QDir>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <memory>
#include <ostream>
#include <vector>

#include "MemorySecureStore.h"
#include "app/AppSession.h"
#include "app/DesktopActions.h"
#include "app/DrawingsViewModel.h"
#include "model/DrawingRecord.h"
#include "services/network/KestrinApiClient.h"
#include "services/storage/AppDefaults.h"
#include "services/storage/AppPaths.h"
#include "services/storage/DeviceStorage.h"

// Readable QStrings in failure messages.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace kestrin::ui::testing {

inline const QString serviceHost = QStringLiteral("drawings.kestrin.test");
// Nothing listens there: every request fails at once.
inline const QString unreachableServer = QStringLiteral("http://127.0.0.1:1");
// An account of the development server's demo company (`--seed demo`).
inline const QString demoEmail = QStringLiteral("alex@demo.kestrin.example");
inline const QString demoPassword = QStringLiteral("demo-alex-2026");

class UiFixture : public ::testing::Test {
protected:
    ~UiFixture() override { close(); }

    services::AppDefaults defaults(const QString& serverUrl) const {
        return services::AppDefaults{serverUrl, serviceHost,
                                     QStringLiteral("offline@kestrin.test")};
    }

    // The stores the app will find at launch (manifest, cached user), before it starts.
    services::DeviceStorage& storage() {
        if (!client) {
            client = std::make_unique<services::KestrinApiClient>(
                std::make_unique<services::DeviceStorage>(services::AppPaths::under(folder.path()),
                                                          defaults(serverUrl), secrets));
        }
        return client->defaults();
    }

    // Launches the app's window over a fresh view model.
    void launch() {
        storage();
        vm = std::make_unique<app::DrawingsViewModel>(*client, defaults(serverUrl));
        session = std::make_unique<app::AppSession>(*vm);
        engine = std::make_unique<QQmlApplicationEngine>();
        engine->rootContext()->setContextProperty(QStringLiteral("viewModel"), vm.get());
        engine->rootContext()->setContextProperty(QStringLiteral("editorController"),
                                                  &session->editor());
        desktop.rememberFoldersIn(&client->defaults());
        engine->rootContext()->setContextProperty(QStringLiteral("desktop"), &desktop);
        engine->load(QUrl(QStringLiteral("qrc:/Kestrin/App/Main.qml")));
        ASSERT_FALSE(engine->rootObjects().isEmpty()) << "Main.qml did not load";
        window = qobject_cast<QQuickWindow*>(engine->rootObjects().first());
        ASSERT_NE(window, nullptr);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    }

    // Waits for every operation the view model started and every manifest write.
    void settle() {
        if (vm) QCoro::waitFor(vm->idle());
    }

    void close() {
        engine.reset();
        desktop.rememberFoldersIn(nullptr);
        if (vm) QCoro::waitFor(vm->idle());
        session.reset();
        vm.reset();
        if (client) QCoro::waitFor(client->storesReady());
    }

    // The visible item of that name anywhere in the window (list delegates, popups and menus
    // included), or null.
    QQuickItem* item(const QString& name) const { return findVisible(window->contentItem(), name); }
    static QQuickItem* findVisible(QQuickItem* from, const QString& name) {
        if (!from || !from->isVisible()) return nullptr;
        if (from->objectName() == name) return from;
        for (QQuickItem* child : from->childItems()) {
            if (QQuickItem* found = findVisible(child, name)) return found;
        }
        return nullptr;
    }
    QObject* object(const QString& name) const {
        return engine->rootObjects().first()->findChild<QObject*>(name);
    }
    bool shown(const QString& name) const { return item(name) != nullptr; }
    QString text(const QString& name) const {
        QQuickItem* found = item(name);
        return found ? found->property("text").toString() : QStringLiteral("<not shown>");
    }
    bool enabled(const QString& name) const {
        QQuickItem* found = item(name);
        return found && found->isEnabled();
    }

    QPoint centreOf(QQuickItem* target) const {
        return target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint();
    }
    // Clicks the item's centre; false when it is not shown.
    bool click(const QString& name) {
        QQuickItem* target = item(name);
        if (!target) return false;
        QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, centreOf(target));
        return true;
    }
    // A mouse drag in scene coordinates, in small steps as a hand would make it.
    void drag(QPoint from, QPoint to) {
        QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, from);
        const int steps = 8;
        for (int i = 1; i <= steps; ++i) {
            const QPoint at = from + (to - from) * i / steps;
            QTest::mouseMove(window, at, 5);
        }
        QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, to, 5);
    }
    // Types `text` into the focused item, one key at a time.
    void typeText(const QString& text) {
        for (const QChar c : text) QTest::keyClick(window, c.toLatin1());
    }
    // Types the e-mail and password into the sign-in screen's fields, as a user would.
    void typeCredentials(const QString& email, const QString& password) {
        ASSERT_TRUE(click("emailField"));
        typeText(email);
        ASSERT_TRUE(click("passwordField"));
        typeText(password);
    }
    bool waitFor(const std::function<bool()>& done, int ms = 20000) {
        return QTest::qWaitFor(done, ms);
    }
    bool waitForScreen(const QString& name) {
        return waitFor([&] { return shown(name); });
    }

    // Saves a frame of the window beside the test binary (for a person to look at).
    void screenshot(const QString& name) {
        QTest::qWait(150);  // lets the canvas and the busy bars settle
        const QImage frame = window->grabWindow();
        ASSERT_FALSE(frame.isNull());
        const QString dir = QStringLiteral(KESTRIN_TEST_OUTPUT_DIR) + "/screenshots";
        QDir().mkpath(dir);
        EXPECT_TRUE(frame.save(dir + "/" + name + ".png"));
    }

    QTemporaryDir folder;
    QString serverUrl = unreachableServer;
    std::shared_ptr<services::MemorySecureStore> secrets =
        std::make_shared<services::MemorySecureStore>();
    std::unique_ptr<services::KestrinApiClient> client;
    std::unique_ptr<app::DrawingsViewModel> vm;
    std::unique_ptr<app::AppSession> session;
    app::DesktopActions desktop;
    std::unique_ptr<QQmlApplicationEngine> engine;
    QQuickWindow* window = nullptr;
};

}  // namespace kestrin::ui::testing
