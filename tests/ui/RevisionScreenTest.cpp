// A new blueprint revision on the screens: its card says so, and the editor's revision bar
// counts the markups in changed areas, hides and shows the clouds and switches the compare
// view and the previous sheet.
#include <gtest/gtest.h>

#include <QCoroTask>
#include <QPainter>
#include <QTemporaryDir>

#include "DevServerProcess.h"
#include "EditorScreenBase.h"
#include "model/AnnotationsEnvelope.h"
#include "services/pdf/BlueprintPdfEngine.h"

namespace kestrin::ui::testing {
namespace {

// Two tests drive the app's real window through the shared fixture. The first draws its own pair
// of sheets, stores them as one drawing with a current and a previous revision, and works offline
// from that stored manifest. The second signs in to a seeded development server and calls the
// dashboard's functions by name, so no file has to be picked by hand. Both prepare their data or
// server address before launch(), because the view model is built there.
class RevisionScreen : public EditorScreenBase {};

TEST_F(RevisionScreen, TheCardAndTheEditorShowTheNewRevision) {
    QTemporaryDir dir;
    const auto page = services::BlueprintPdfEngine::renderPageImage(
        QString::fromStdString(planOnDevice().localFilePath.value()), 1, 1.0);
    ASSERT_TRUE(page);
    const QImage a = page->image().convertToFormat(QImage::Format_RGB32);
    // Same size as the old sheet, so the shift below pushes a 30 by 20 pixel margin of the old
    // drawing off the right and bottom edges.
    QImage b(a.size(), QImage::Format_RGB32);
    b.fill(Qt::white);
    QPainter painter(&b);
    // The old content is moved, not just copied, so the two sheets do not match pixel for pixel
    // even where nothing new was drawn.
    painter.drawImage(30, 20, a);
    painter.setPen(QPen(Qt::black, 3));
    // The one new piece of content: it spans x 730 to 930 and y 320 to 470.
    painter.drawRect(730, 320, 200, 150);
    painter.end();
    ASSERT_TRUE(a.save(dir.filePath("a.png")));
    ASSERT_TRUE(b.save(dir.filePath("b.png")));

    DrawingRecord drawing = planOnDevice();
    drawing.localFilePath = dir.filePath("b.png").toStdString();
    drawing.previousFilePath = dir.filePath("a.png").toStdString();
    drawing.blueprintRevision = "B";
    drawing.blueprintRevisionIssuedAt = "2027-01-03T05:22:00Z";
    drawing.previousBlueprintRevision = "A";
    drawing.revisionToCompare = true;
    PageMap markups;
    PinAnnotation nearRoom;
    // Inside the new rectangle, 10 short of its right edge at 930; y 375 lies between 320 and 470.
    // This is the one markup the header and the filter count below.
    nearRoom.x = 920;
    nearRoom.y = 375;
    markups[1].pins = {nearRoom};
    drawing.annotationsData = AnnotationsEnvelope::serialize(markups);
    // Has to come before launch(), which opens the window over these same stores. The manifest
    // holds a single drawing, so card 0 is this one.
    storage().saveLocalDrawingsManifest({drawing});
    launch();
    ASSERT_TRUE(waitForScreen("loginView"));
    ASSERT_TRUE(click("workOfflineButton"));
    ASSERT_TRUE(waitForScreen("dashboardView"));
    EXPECT_EQ(text("cardRevision"), QStringLiteral("Rev B \u2014 new · Issued 3 Jan 2027"));
    const QVariantList offlineActions = object("dashboardScreen")
                                            ->property("cards")
                                            .toList()
                                            .at(0)
                                            .toMap()
                                            .value("actions")
                                            .toList();
    for (const QVariant& action : offlineActions) {
        EXPECT_NE(action.toMap().value("key").toString(), "issueRevision")
            << "offline, nobody issues revisions";
    }

    openFirstCard();
    // The comparison may still be running once the editor is open, and the header's count is read
    // only after it ends.
    ASSERT_TRUE(waitFor([&] { return !editor().revisionComparing(); }));
    EXPECT_EQ(text("revisionHeader"), "1 markup sits in changed areas");
    EXPECT_TRUE(editor().changesLayerShown());
    ASSERT_TRUE(click("changesLayerButton"));
    EXPECT_FALSE(editor().changesLayerShown());
    ASSERT_TRUE(click("compareViewButton"));
    EXPECT_EQ(editor().revisionViewName(), "compare");
    // The letter comes from previousBlueprintRevision, set to "A" above.
    EXPECT_EQ(text("showPreviousButton"), "Show rev A");
    ASSERT_TRUE(click("showPreviousButton"));
    EXPECT_EQ(editor().revisionViewName(), "previous");
    // The markups panel's filter narrows the list to the markups in changed areas.
    ASSERT_TRUE(click("markupsButton"));
    ASSERT_TRUE(waitFor([&] { return item("changedAreasFilter") != nullptr; }));
    // The same count as the revision header, reached through the markups panel.
    EXPECT_EQ(text("changedAreasFilter"), "In changed areas (1)");
    ASSERT_TRUE(click("changedAreasFilter"));
    EXPECT_TRUE(editor().changedAreasFilterOn());
    EXPECT_EQ(editor().revisionHeader(), "") << "seen once the filter shows them";
}

// A manager signed in issues a new revision from a card: the card offers it, its dialog opens,
// and the picked file goes up as revision B.
TEST_F(RevisionScreen, AManagerIssuesANewRevisionFromItsCard) {
    kestrin::testing::DevServerProcess server({"--seed", "demo"});
    ASSERT_TRUE(server.started()) << server.startError().toStdString();
    // launch() copies this address into the defaults it gives the view model, so setting it later
    // would leave the app on the unreachable one.
    serverUrl = server.baseUrl();
    launch();
    // Signs in through the view model instead of the form, and runs the event loop until the login
    // task ends.
    QCoro::waitFor(vm->login(serverUrl, demoEmail, demoPassword));
    ASSERT_TRUE(waitForScreen("dashboardView"));
    // The card's menu offers it; choosing it asks for the file.
    const QVariantMap card = object("dashboardScreen")->property("cards").toList().at(0).toMap();
    const QString title = card.value("title").toString();
    const QString key = card.value("key").toString();
    QStringList actions;
    for (const QVariant& action : card.value("actions").toList()) {
        actions << action.toMap().value("title").toString();
    }
    EXPECT_TRUE(actions.contains(QStringLiteral("Issue new revision\u2026")))
        << actions.join(", ").toStdString();
    // object() searches by name whether or not the item is visible, so the dialog is found before
    // it opens; its visible property is what shows the request worked.
    QObject* dialog = object("revisionDialog");
    ASSERT_NE(dialog, nullptr);
    QMetaObject::invokeMethod(object("dashboardScreen"), "requestAction", Q_ARG(QString, key),
                              Q_ARG(QString, QStringLiteral("issueRevision")));
    ASSERT_TRUE(waitFor([&] { return dialog->property("visible").toBool(); }));
    // Closes the dialog without a file; the next call passes the file straight to the screen.
    QMetaObject::invokeMethod(dialog, "reject");

    // What the dialog's "Issue" hands the screen.
    const QUrl plan =
        QUrl::fromLocalFile(QString::fromStdString(planOnDevice().localFilePath.value()));
    QMetaObject::invokeMethod(object("dashboardScreen"), "issueRevision", Q_ARG(QString, key),
                              Q_ARG(QUrl, plan));
    // The banner is empty until a message arrives, hence value_or. Waiting on the prefix alone
    // lets the check below report the full text if the title is wrong.
    ASSERT_TRUE(waitFor(
        [&] { return vm->statusBannerMessage().value_or("").starts_with("Issued revision B"); }));
    EXPECT_EQ(QString::fromStdString(*vm->statusBannerMessage()),
              QStringLiteral("Issued revision B of \u201c%1\u201d").arg(title));
}

}  // namespace
}  // namespace kestrin::ui::testing
