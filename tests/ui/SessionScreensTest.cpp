// The app root against the development server: signing in (the button while it runs), the
// drawing list it lands on and its project menu, opening a drawing, "← Back", signing out
// (the list's banner stays behind), and the saved-accounts menu on the way back in.
#include <QTest>

#include "DevServerProcess.h"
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

TEST(DesktopLinks, OnlyAnAbsoluteUrlIsOpened) {
    EXPECT_TRUE(app::DesktopActions::linkFrom("not a url").isEmpty());
    EXPECT_TRUE(app::DesktopActions::linkFrom("").isEmpty());
    EXPECT_TRUE(app::DesktopActions::linkFrom("/KestrinDrawings.ipa").isEmpty());
    EXPECT_EQ(app::DesktopActions::linkFrom(" https://h.example/KestrinDrawings.ipa?v=2 "),
              QUrl("https://h.example/KestrinDrawings.ipa?v=2"));
}

}  // namespace
}  // namespace kestrin::ui::testing
