// The app root against the development server: signing in (the button while it runs), the
// drawing list it lands on and its project menu, opening a drawing, "← Back", signing out
// (the list's banner stays behind), and the saved-accounts menu on the way back in.
#include <QTest>

#include <QFile>

#include "DevServerProcess.h"
#include "FaultProxy.h"
#include "UiFixture.h"

namespace kestrin::ui::testing {
namespace {

using SessionScreens = UiFixture;

TEST_F(SessionScreens, SignInOpenADrawingGoBackAndSignOut) {
    kestrin::testing::DevServerProcess server({"--seed", "demo", "--check-version", "99.0.0"});
    ASSERT_TRUE(server.started()) << server.startError().toStdString();
    serverUrl = server.baseUrl();
    launch();

    ASSERT_TRUE(waitForScreen("loginView"));
    QObject* form = object("signInForm");
    ASSERT_TRUE(waitFor([&] { return form->property("filled").toBool(); }));
    EXPECT_EQ(text("serverUrlField"), serverUrl) << "the default server URL";
    EXPECT_FALSE(shown("savedAccountsButton")) << "no saved accounts yet";

    // The update check at launch shows the banner.
    ASSERT_TRUE(waitForScreen("loginUpdateBanner"));
    EXPECT_EQ(text("updateTitle"), "\U0001F680 New Update Available (v99.0.0)");
    EXPECT_EQ(text("signInButton"), "Sign In to Kestrin");
    screenshot("sign-in");

    typeCredentials(demoEmail, demoPassword);
    EXPECT_EQ(form->property("email").toString(), demoEmail);

    ASSERT_TRUE(click("signInButton"));
    ASSERT_TRUE(vm->isLoading());
    EXPECT_EQ(text("signInButton"), "Signing In...");
    EXPECT_FALSE(enabled("signInButton"));
    EXPECT_TRUE(enabled("workOfflineButton"));

    ASSERT_TRUE(waitForScreen("dashboardView"));
    ASSERT_TRUE(waitFor([&] { return !vm->isLoading(); }));
    const QVariantList cards = object("dashboardScreen")->property("cards").toList();
    EXPECT_EQ(cards.size(), 5);
    // Named after the server signed in to.
    const QString serverName = "127.0.0.1:" + QString::number(server.port());
    EXPECT_EQ(text("statusText"), "Synced 5 blueprints with " + serverName);
    screenshot("drawing-list");

    // The project menu marks the project chosen.
    const auto markOf = [&](int entry) {
        QQuickItem* found = item("projectEntry_" + QString::number(entry));
        return found ? found->property("symbol").toString() : QStringLiteral("<not shown>");
    };
    // Open once its entries are laid out, each below the one before.
    const auto menuLaidOut = [&] {
        QQuickItem* last = item("projectEntry_2");
        return last && last->y() > 0;
    };
    ASSERT_TRUE(click("projectMenuButton"));
    ASSERT_TRUE(waitFor(menuLaidOut, 3000));
    EXPECT_EQ(markOf(0), "\u2714") << "All Projects";
    EXPECT_EQ(markOf(1), "");
    EXPECT_EQ(markOf(2), "");
    ASSERT_TRUE(click("projectEntry_1"));
    ASSERT_TRUE(waitFor([&] { return !shown("projectEntry_1"); }, 3000));
    ASSERT_TRUE(click("projectMenuButton"));
    ASSERT_TRUE(waitFor(menuLaidOut, 3000));
    EXPECT_EQ(markOf(0), "");
    EXPECT_EQ(markOf(1), "\u2714");
    screenshot("drawing-list-project-menu");
    ASSERT_TRUE(click("projectEntry_0"));
    ASSERT_TRUE(waitFor([&] { return !shown("projectEntry_0"); }, 3000));

    const QString firstName = cards.front().toMap().value("title").toString();
    ASSERT_TRUE(click("drawingCard_0"));
    ASSERT_TRUE(waitForScreen("editorView"));
    ASSERT_TRUE(waitFor([&] { return session->editor().loaded(); }));
    EXPECT_EQ(text("drawingNameLabel"), firstName);

    ASSERT_TRUE(click("backButton"));
    ASSERT_TRUE(waitForScreen("dashboardView"));
    EXPECT_FALSE(vm->activeDrawing().has_value());
    EXPECT_EQ(
        object("dashboardScreen")->property("cards").toList().front().toMap().value("actionLabel"),
        "OPEN")
        << "downloaded on the way in";

    // A sync from the list names the server in its question and its outcome; the outcome
    // stays on the list when the engineer signs out.
    ASSERT_TRUE(click("syncButton"));
    ASSERT_TRUE(waitFor([&] { return shown("syncNowButton"); }, 3000));
    EXPECT_TRUE(text("syncConfirmDialogMessage").contains(" from " + serverName + " and "))
        << text("syncConfirmDialogMessage").toStdString();
    ASSERT_TRUE(click("syncNowButton"));
    ASSERT_TRUE(waitFor([&] { return !vm->isLoading(); }));
    EXPECT_EQ(text("statusText"), "Synced 5 blueprints with " + serverName);

    ASSERT_TRUE(click("signOutButton"));
    ASSERT_TRUE(waitForScreen("loginView"));
    EXPECT_FALSE(shown("loginStatus")) << text("loginStatus").toStdString();
    form = object("signInForm");
    ASSERT_TRUE(waitFor([&] { return shown("savedAccountsButton"); }));
    EXPECT_EQ(text("savedAccountsTitle"), "\U0001F464 Saved Accounts (1)");

    form->setProperty("email", "someone@else.test");
    form->setProperty("password", "");
    form->setProperty("serverUrl", "http://elsewhere.test");
    ASSERT_TRUE(click("savedAccountsButton"));
    ASSERT_TRUE(waitFor([&] { return shown("savedAccount_0"); }, 3000));
    EXPECT_TRUE(text("savedAccount_0").endsWith(" (" + demoEmail + ")"));
    ASSERT_TRUE(click("savedAccount_0"));
    EXPECT_EQ(text("emailField"), demoEmail);
    EXPECT_EQ(text("passwordField"), demoPassword);
    EXPECT_EQ(text("serverUrlField"), serverUrl);
}

// The list's part in downloads: a card whose blueprint is on its way says so and stops it when
// asked; a failed download names the drawing, and the banner's Retry fetches it again. The
// server's answers pass through a proxy that holds one back, so the download is under way
// while the test looks.
TEST_F(SessionScreens, ADownloadCanBeCancelledFromItsCardAndAFailedOneRetried) {
    kestrin::testing::DevServerProcess server({"--seed", "demo"});
    ASSERT_TRUE(server.started()) << server.startError().toStdString();
    kestrin::testing::FaultProxy proxy(server.port());
    serverUrl = proxy.baseUrl();
    launch();
    QCoro::waitFor(vm->login(serverUrl, demoEmail, demoPassword));
    ASSERT_TRUE(waitForScreen("dashboardView"));
    settle();
    const auto cardOf = [&](const QString& title) {
        const QVariantList cards = object("dashboardScreen")->property("cards").toList();
        for (int i = 0; i < cards.size(); ++i) {
            if (cards[i].toMap().value("title") == title) return i;
        }
        return -1;
    };
    const auto cardPart = [&](const QString& title, const QString& part) {
        QQuickItem* card = item("drawingCard_" + QString::number(cardOf(title)));
        return card ? findVisible(card, part) : nullptr;
    };
    const auto cardText = [&](const QString& title, const QString& part) {
        QQuickItem* label = cardPart(title, part);
        return label ? label->property("text").toString() : QStringLiteral("<not shown>");
    };

    const QString levelOne = QStringLiteral("Level 1 plan");
    proxy.holdAnswer("GET /files/", 1, 2048);
    ASSERT_TRUE(click("drawingCard_" + QString::number(cardOf(levelOne))));
    ASSERT_TRUE(waitFor([&] { return proxy.holding(); }));
    ASSERT_TRUE(waitFor([&] { return cardText(levelOne, "cardAction") == "CANCEL"; }));
    EXPECT_EQ(cardText(levelOne, "cardStorage"), "\u2B07\uFE0F Downloading\u2026");
    screenshot("drawing-list-downloading");
    QQuickItem* cancel = cardPart(levelOne, "cardCancelDownload");
    ASSERT_NE(cancel, nullptr);
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, centreOf(cancel));
    ASSERT_TRUE(waitFor([&] { return !vm->isLoading(); }));
    EXPECT_EQ(text("statusText"), "Download of \u201cLevel 1 plan\u201d cancelled.");
    EXPECT_FALSE(shown("retryDownloadButton"));
    EXPECT_EQ(cardText(levelOne, "cardAction"), "DOWNLOAD & OPEN");
    EXPECT_TRUE(shown("dashboardView")) << "a cancelled download opens nothing";

    proxy.holdAnswer("no request has this", 1, 0);
    const QString blueprint = server.dataDir() + "/files/plant-room.png";
    ASSERT_TRUE(QFile::rename(blueprint, blueprint + ".away"));
    ASSERT_TRUE(click("drawingCard_" + QString::number(cardOf("Plant room services"))));
    ASSERT_TRUE(waitFor([&] { return shown("retryDownloadButton"); }));
    EXPECT_TRUE(
        text("statusText").startsWith("Download of \u201cPlant room services\u201d failed: "))
        << text("statusText").toStdString();
    screenshot("drawing-list-download-failed");
    ASSERT_TRUE(QFile::rename(blueprint + ".away", blueprint));
    ASSERT_TRUE(click("retryDownloadButton"));
    ASSERT_TRUE(waitForScreen("editorView"));
    EXPECT_EQ(vm->activeDrawing()->name, "Plant room services");
}

TEST(DesktopLinks, OnlyAnAbsoluteUrlIsOpened) {
    EXPECT_TRUE(app::DesktopActions::linkFrom("not a url").isEmpty());
    EXPECT_TRUE(app::DesktopActions::linkFrom("").isEmpty());
    EXPECT_TRUE(app::DesktopActions::linkFrom("/KestrinDrawings.ipa").isEmpty());
    EXPECT_EQ(app::DesktopActions::linkFrom(" https://h.example/KestrinDrawings.ipa?v=2 "),
              QUrl("https://h.example/KestrinDrawings.ipa?v=2"));
}

}  // namespace
}  // namespace kestrin::ui::testing
