// The drawing list in offline mode over a manifest on the phone: the cards, their badges and
// pictures, the storage and project filters, the search field and the order menu, the empty
// state, the status banner and the tooltips of its icon buttons; which messages the sign-in
// screen shows, and in which colour.
#include <QColor>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QQmlContext>
#include <QQmlExpression>

#include "TestFiles.h"
#include "UiFixture.h"

namespace kestrin::ui::testing {
namespace {

// Fixture for the list tests: record() makes manifest entries, and the other helpers read back
// what the window shows. A test that needs drawings saves its manifest before launch(), then goes
// from loginView through workOfflineButton to the list.
class DashboardScreen : public UiFixture {
protected:
    // Derives the remaining fields from the id, project and name. record(11, 1, "Level 1", ...)
    // gets localId "srv_11", project "Project 1" and path "files/Level 1.pdf"; with id 0 the
    // localId is built from the name instead, as in "local_Imported sketch". updatedAt stays unset
    // for the test to fill in.
    static DrawingRecord record(std::int64_t id, std::int64_t projectId, std::string name,
                                std::optional<std::string> localFilePath, StorageSyncState state) {
        DrawingRecord r;
        r.id = id;
        // Has to come before the move of `name` below, because a drawing without a server id takes
        // its localId from it.
        r.localId = id > 0 ? "srv_" + std::to_string(id) : "local_" + name;
        r.projectId = projectId;
        r.projectName = projectId == 0 ? "General" : "Project " + std::to_string(projectId);
        r.name = std::move(name);
        // Reads r.name, since `name` has been moved from by now.
        r.originalPath = "files/" + r.name + ".pdf";
        r.localFilePath = std::move(localFilePath);
        r.syncState = state;
        return r;
    }

    // Text of one part inside the card at `index`. A missing card or label comes back as a marker
    // string, so a comparison fails with the cause in its output and nothing dereferences null.
    QString cardText(int index, const QString& part) {
        QQuickItem* card = item("drawingCard_" + QString::number(index));
        if (!card) return QStringLiteral("<no card>");
        QQuickItem* label = findVisible(card, part);
        return label ? label->property("text").toString() : QStringLiteral("<no label>");
    }
    // Counts the entries of the screen's `cards` property, which is the filtered list, and not the
    // card items present in the scene.
    int cardCount() { return object("dashboardScreen")->property("cards").toList().size(); }

    // Colours as "#AARRGGBB", as the screen draws them (8 bits a channel).
    QString colorOf(const QString& name) const {
        QQuickItem* found = item(name);
        return found ? found->property("color").value<QColor>().name(QColor::HexArgb) : QString();
    }
    // A colour of the screens' Theme, read as the item `inScreen` reads it.
    QString themeColor(const QString& inScreen, const QString& colour) const {
        QObject* screen = item(inScreen);
        if (!screen) return QString();
        // Evaluated in the screen item's own QML context, because the name Theme resolves through
        // the imports of that item's file.
        QQmlExpression expression(qmlContext(screen), screen, "Theme." + colour);
        return expression.evaluate().value<QColor>().name(QColor::HexArgb);
    }
    // Whether a visible item anywhere in the window (popups included) shows `text`.
    bool showsText(const QString& text) const { return showsText(window->contentItem(), text); }
    // Depth-first search for an exact match. An invisible item ends the search of its branch, so
    // text inside a closed popup or hidden panel does not count; an item without a `text` property
    // reads as an empty string.
    static bool showsText(QQuickItem* from, const QString& text) {
        if (!from || !from->isVisible()) return false;
        if (from->property("text").toString() == text) return true;
        for (QQuickItem* child : from->childItems()) {
            if (showsText(child, text)) return true;
        }
        return false;
    }
};

// Walks one session through badges, sync confirmation, import dialog, narrow window, filters and
// banner. The steps build on each other: a filter set in one step still applies in the next.
TEST_F(DashboardScreen, OfflineModeListsThePhonesDrawingsWithFiltersAndBadges) {
    const std::string plan = (kestrin::testing::fixturesDir() / "replay" / "plan.pdf").string();
    // The four records differ in storage state. The first has a local file ending in ".PNG" but an
    // originalPath ending in ".pdf", so its image badge below shows that the kind follows the
    // local file and that capitals in the extension do not matter.
    storage().saveLocalDrawingsManifest({
        record(0, 0, "Imported sketch", "/phone/sketch.PNG", StorageSyncState::localOnly),
        record(11, 1, "Level 1", plan, StorageSyncState::downloaded),
        record(12, 2, "Level 2", plan, StorageSyncState::modifiedOffline),
        record(13, 2, "Roof plant deck, north wing: mechanical services and riser coordination",
               std::nullopt, StorageSyncState::cloudOnly),
    });
    launch();
    ASSERT_TRUE(waitForScreen("loginView"));
    ASSERT_TRUE(click("workOfflineButton"));
    ASSERT_TRUE(waitForScreen("dashboardView"));

    EXPECT_EQ(text("statusText"), "Working in Offline Mode (Computer Storage).");
    EXPECT_EQ(text("phoneFilterChip"), "\U0001F4BB Saved on this computer");
    ASSERT_EQ(cardCount(), 4);
    EXPECT_FALSE(shown("emptyState"));
    EXPECT_EQ(text("projectMenuButton"), "\U0001F4C1 All Projects \u25BC");
    struct Expected {
        int index;
        const char* storage;
        const char* kind;
        const char* action;
    };
    // localOnly and downloaded share the "On Device" badge, so four states give three different
    // storage texts. Only the card without a local file offers a download.
    for (const Expected& e : std::vector<Expected>{
             {0, "\u2705 On Device", "\U0001F5BC\uFE0F IMG DRAWING", "OPEN"},
             {1, "\u2705 On Device", "\U0001F4C4 PDF DRAWING", "OPEN"},
             {2, "\U0001F4BE Modified Offline", "\U0001F4C4 PDF DRAWING", "OPEN"},
             {3, "\u2601\uFE0F Cloud", "\U0001F4C4 PDF DRAWING", "DOWNLOAD & OPEN"},
         }) {
        SCOPED_TRACE(e.index);
        EXPECT_EQ(cardText(e.index, "cardStorage"), e.storage);
        EXPECT_EQ(cardText(e.index, "cardKind"), e.kind);
        EXPECT_EQ(cardText(e.index, "cardAction"), e.action);
    }
    EXPECT_EQ(cardText(2, "cardProject"), "\U0001F3E2 Project: Project 2");
    // A long name is shown whole, over as many lines as it needs.
    QQuickItem* longTitle = findVisible(item("drawingCard_3"), "cardTitle");
    ASSERT_NE(longTitle, nullptr);
    // Both checks are needed: a title can wrap to several lines and still be cut off at the last
    // one.
    EXPECT_GT(longTitle->property("lineCount").toInt(), 1);
    EXPECT_FALSE(longTitle->property("truncated").toBool());
    screenshot("drawing-list-offline");

    // The sync confirmation names the service; "Cancel" starts nothing.
    ASSERT_TRUE(click("syncButton"));
    ASSERT_TRUE(waitFor([&] { return shown("syncNowButton"); }, 3000));
    screenshot("drawing-list-sync-confirm");
    ASSERT_TRUE(click("syncCancelButton"));
    EXPECT_TRUE(waitFor([&] { return !shown("syncNowButton"); }, 3000));
    // Together with the unchanged status text this shows that cancelling started no sync.
    EXPECT_FALSE(vm->isLoading());
    EXPECT_EQ(text("statusText"), "Working in Offline Mode (Computer Storage).");

    ASSERT_TRUE(click("importButton"));
    // Gives the dialog time to appear for the screenshot; nothing is asserted about it. Escape
    // then closes it, so that it does not cover the controls clicked later.
    QTest::qWait(300);
    screenshot("drawing-list-import-dialog");
    QTest::keyClick(window, Qt::Key_Escape);
    QTest::qWait(100);

    window->resize(360, 640);
    // The button's centre coming inside 360 pixels shows that the layout has followed the new
    // width, so the screenshot does not catch the wide arrangement.
    ASSERT_TRUE(waitFor([&] { return centreOf(item("signOutButton")).x() < 360; }, 3000));
    screenshot("drawing-list-narrow");
    window->resize(1280, 800);
    // The later clicks aim at item positions, so the wide layout has to be back first.
    ASSERT_TRUE(waitFor([&] { return window->contentItem()->width() == 1280; }, 3000));

    ASSERT_TRUE(click("phoneFilterChip"));
    EXPECT_EQ(cardCount(), 3) << "the cloud-only drawing is hidden";
    // Offline mode knows no projects: the menu offers "All Projects" only, and a project
    // chosen earlier still filters.
    object("dashboardScreen")->setProperty("selectedProjectId", 2);
    EXPECT_EQ(text("projectMenuButton"), "\U0001F4C1 All Projects \u25BC");
    // Two filters act together: project 2 holds "Level 2" and the roof drawing, but the roof
    // drawing is cloud-only and the device filter still hides it, which leaves one.
    EXPECT_EQ(cardCount(), 1);
    EXPECT_EQ(cardText(0, "cardTitle"), "Level 2");

    // No record belongs to project 9. The manifest still holds four drawings, so the empty state
    // and its hint also appear when filters hide everything.
    object("dashboardScreen")->setProperty("selectedProjectId", 9);
    EXPECT_EQ(cardCount(), 0);
    EXPECT_TRUE(shown("emptyState"));
    EXPECT_EQ(text("emptyListHint"),
              "Click '\U0001F504 Sync' to load project blueprints or '\u2795 Import' to open a "
              "PDF/Image from your computer.");
    // Lifts the storage filter alone; project 9 stays selected, so the list remains empty.
    ASSERT_TRUE(click("allFilterChip"));
    EXPECT_TRUE(shown("emptyState"));

    ASSERT_TRUE(click("dismissStatusButton"));
    // Dismissing clears the message in the view model as well as taking the banner off the screen.
    EXPECT_FALSE(vm->statusBannerMessage().has_value());
    EXPECT_FALSE(shown("statusBanner"));
}

// The list's first frame shows every card at once, a card of a drawing on the device with a
// placeholder where its picture goes; the picture comes afterwards, from a render thread.
TEST_F(DashboardScreen, CardsShowAtOnceAndTheirPicturesFollow) {
    const QString blueprints = storage().paths().blueprintsDirectory();
    // QFile::copy and QImage::save do not create missing folders, so this comes before both.
    ASSERT_TRUE(QDir().mkpath(blueprints));
    const QString plan = blueprints + "/drawing_11_1718000000.pdf";
    ASSERT_TRUE(QFile::copy(
        QString::fromStdString((kestrin::testing::fixturesDir() / "replay" / "plan.pdf").string()),
        plan));
    // Far larger than a card picture: scaled to a longer side of 240, 1600 x 900 becomes 240 x
    // 135, so the size check further down can tell a thumbnail from the full image.
    QImage photo(1600, 900, QImage::Format_RGB32);
    photo.fill(QColor("#f4f0e6"));
    QPainter sketch(&photo);
    sketch.setPen(QPen(QColor("#1d3557"), 14));
    sketch.drawRect(120, 100, 1360, 700);
    sketch.drawLine(700, 100, 700, 800);
    sketch.drawLine(120, 450, 700, 450);
    // Ends painting before the image is saved; otherwise the painter would stay active on it until
    // the test returns.
    sketch.end();
    const QString photoFile = blueprints + "/local_1718000000_site.png";
    ASSERT_TRUE(photo.save(photoFile));
    DrawingRecord cloud = record(13, 1, "Roof", std::nullopt, StorageSyncState::cloudOnly);
    DrawingRecord level =
        record(11, 1, "Level 1", plan.toStdString(), StorageSyncState::downloaded);
    DrawingRecord site =
        record(0, 0, "Site photo", photoFile.toStdString(), StorageSyncState::localOnly);
    // The dates put the cards in the order cloud, level, site, while the manifest is saved as
    // site, cloud, level. The order seen on screen therefore comes from sorting and not from the
    // file.
    cloud.updatedAt = "2024-06-12T08:00:00Z";
    level.updatedAt = "2024-06-11T08:00:00Z";
    site.updatedAt = "2024-06-10T08:00:00Z";
    storage().saveLocalDrawingsManifest({site, cloud, level});
    launch();
    ASSERT_TRUE(waitForScreen("loginView"));

    // What the first frame that shows the list shows.
    bool seenList = false;
    // -1 stands for "no frame counted yet", which keeps it apart from a real count of 0.
    int picturesAtFirst = -1;
    int placeholdersAtFirst = -1;
    // Number of the three cards that visibly contain an item called `name`; a card that is not
    // there adds nothing.
    const auto count = [&](const QString& name) {
        int shownCount = 0;
        for (int i = 0; i < 3; ++i) {
            if (QQuickItem* card = item("drawingCard_" + QString::number(i))) {
                shownCount += findVisible(card, name) != nullptr;
            }
        }
        return shownCount;
    };
    // Connected before the click, so the first frame with a card cannot slip past. seenList makes
    // later frames return early, which keeps the counts from being overwritten once pictures
    // arrive.
    const auto connection = QObject::connect(window, &QQuickWindow::frameSwapped, [&] {
        if (seenList || !shown("drawingCard_0")) return;
        seenList = true;
        picturesAtFirst = count("cardPicture");
        placeholdersAtFirst = count("cardPicturePlaceholder");
    });
    ASSERT_TRUE(click("workOfflineButton"));
    ASSERT_TRUE(waitFor([&] { return seenList; }));
    QObject::disconnect(connection);
    EXPECT_EQ(picturesAtFirst, 0);
    EXPECT_EQ(placeholdersAtFirst, 2) << "the cloud drawing's card has no picture";

    // Newest change first: the cloud drawing, then the two on the device, each with its page.
    ASSERT_TRUE(waitFor([&] { return count("cardPicture") == 2; }));
    // A picture replaces its placeholder; the two are not shown side by side.
    EXPECT_EQ(count("cardPicturePlaceholder"), 0);
    EXPECT_EQ(cardText(0, "cardTitle"), "Roof");
    EXPECT_FALSE(findVisible(item("drawingCard_0"), "cardPictureFrame"));
    for (const int index : {1, 2}) {
        SCOPED_TRACE(index);
        QQuickItem* picture =
            findVisible(item("drawingCard_" + QString::number(index)), "cardPicture");
        ASSERT_NE(picture, nullptr);
        const QSizeF size = picture->property("sourceSize").toSizeF();
        // Compares the longer side, so the check holds for both upright and wide pages.
        EXPECT_EQ(std::max(size.width(), size.height()), 240) << "a picture, not the blueprint";
    }
    // Kept in the thumbnails folder beside the blueprints.
    EXPECT_EQ(QDir(storage().paths().thumbnailsDirectory()).entryList(QDir::Files).size(), 2);
    screenshot("drawing-list-pictures");
}

// The search field and the order menu drive the list; the rules themselves are the core's.
TEST_F(DashboardScreen, SearchFieldAndOrderMenuNarrowAndOrderTheList) {
    // "Level 2" gets no updatedAt, which also tests where an undated drawing lands.
    DrawingRecord level10 = record(11, 1, "Level 10", std::nullopt, StorageSyncState::cloudOnly);
    DrawingRecord level2 = record(12, 2, "Level 2", std::nullopt, StorageSyncState::cloudOnly);
    DrawingRecord roof = record(13, 2, "Roof", std::nullopt, StorageSyncState::cloudOnly);
    level10.updatedAt = "2024-06-12T08:00:00Z";
    roof.updatedAt = "2024-06-11T08:00:00Z";
    storage().saveLocalDrawingsManifest({level2, roof, level10});
    launch();
    ASSERT_TRUE(waitForScreen("loginView"));
    ASSERT_TRUE(click("workOfflineButton"));
    ASSERT_TRUE(waitForScreen("dashboardView"));
    const auto titles = [&] {
        QStringList shownTitles;
        for (int i = 0; i < cardCount(); ++i) shownTitles << cardText(i, "cardTitle");
        return shownTitles;
    };
    // Newest change first: 12 June, 11 June, then the drawing without a date.
    EXPECT_EQ(titles(), (QStringList{"Level 10", "Roof", "Level 2"}));
    EXPECT_EQ(text("orderMenuButton"), "\u21C5 Last change \u25BC");

    ASSERT_TRUE(click("orderMenuButton"));
    ASSERT_TRUE(waitFor([&] { return shown("orderEntry_name"); }, 3000));
    ASSERT_TRUE(click("orderEntry_name"));
    // Numbers inside names compare by value. Compared character by character, "Level 10" would
    // come before "Level 2".
    EXPECT_EQ(titles(), (QStringList{"Level 2", "Level 10", "Roof"}));
    EXPECT_EQ(text("orderMenuButton"), "\u21C5 Name \u25BC");

    ASSERT_TRUE(click("searchField"));
    typeText("PROJECT 2");
    // Typed in capitals, yet it matches "Project 2", so case is ignored. "Level 10" belongs to
    // project 1 and drops out, and the chosen name order is kept.
    EXPECT_EQ(titles(), (QStringList{"Level 2", "Roof"})) << "project names are searched too";
    screenshot("drawing-list-search");
    ASSERT_TRUE(click("clearSearchButton"));
    EXPECT_EQ(text("searchField"), "");
    EXPECT_EQ(cardCount(), 3);
}

// The sign-in screen shows what a sign-in said, a failure in red, and never the list's news
// after a sign-out; the list's banner turns red for a failure.
TEST_F(DashboardScreen, EachScreenShowsItsOwnMessagesAndFailuresInRed) {
    launch();  // the default server is one where nothing listens
    ASSERT_TRUE(waitForScreen("loginView"));
    EXPECT_FALSE(shown("loginStatus"));
    typeCredentials(QStringLiteral("robin@site.test"), QStringLiteral("secret"));
    ASSERT_TRUE(click("signInButton"));
    ASSERT_TRUE(waitFor([&] { return shown("loginStatus"); }));
    EXPECT_EQ(text("loginStatus"), "Connection refused");
    EXPECT_EQ(colorOf("loginStatus"), themeColor("loginView", "errorRed"));

    ASSERT_TRUE(click("workOfflineButton"));
    ASSERT_TRUE(waitForScreen("dashboardView"));
    EXPECT_EQ(text("statusText"), "Working in Offline Mode (Computer Storage).");
    EXPECT_EQ(colorOf("statusBanner"), themeColor("dashboardView", "statusBanner"));
    // Calls the screen's import function directly, without the file dialog. No file called
    // gone.pdf was put in the folder, so the import has to fail.
    QMetaObject::invokeMethod(object("dashboardScreen"), "importFile",
                              Q_ARG(QUrl, QUrl::fromLocalFile(folder.filePath("gone.pdf"))));
    settle();
    // Compares just the beginning, as the reason for the failure follows the colon.
    EXPECT_TRUE(text("statusText").startsWith("Import of “gone.pdf” failed: "))
        << text("statusText").toStdString();
    EXPECT_EQ(colorOf("statusBanner"), themeColor("dashboardView", "errorBanner"));

    ASSERT_TRUE(click("signOutButton"));
    ASSERT_TRUE(waitForScreen("loginView"));
    // Neither the import failure nor the earlier "Connection refused" may show up here.
    EXPECT_FALSE(shown("loginStatus")) << text("loginStatus").toStdString();
    EXPECT_EQ(text("workOfflineButton"), "\U0001F4C2 Work Offline (Open Saved Blueprints)");
}

// Needs no manifest: the buttons are there over an empty list too. They are hovered and not
// clicked, so the banner with its dismiss button stays up.
TEST_F(DashboardScreen, IconButtonsSayWhatTheyDoWhenHovered) {
    launch();
    ASSERT_TRUE(waitForScreen("loginView"));
    ASSERT_TRUE(click("workOfflineButton"));
    ASSERT_TRUE(waitForScreen("dashboardView"));
    const std::pair<QString, QString> buttons[] = {
        {"syncButton", "Sync blueprints and markups with the server"},
        {"signOutButton", "Sign out"},
        {"dismissStatusButton", "Dismiss this message"},
    };
    for (const auto& entry : buttons) {
        // Plain references, which the lambdas below can capture; structured bindings cannot be
        // captured by lambdas before C++20.
        const auto& button = entry.first;
        const auto& tip = entry.second;
        SCOPED_TRACE(button.toStdString());
        // The tip must be absent beforehand, or the wait after the hover would prove nothing.
        EXPECT_FALSE(showsText(tip));
        QTest::mouseMove(window, centreOf(item(button)));
        EXPECT_TRUE(waitFor([&] { return showsText(tip); }, 3000));
        // Parks the pointer near the bottom left corner, away from the buttons, and waits for the
        // tip to go before the next button is tried.
        QTest::mouseMove(window, QPoint(5, window->height() - 5));
        EXPECT_TRUE(waitFor([&] { return !showsText(tip); }, 3000));
    }
}

}  // namespace
}  // namespace kestrin::ui::testing
