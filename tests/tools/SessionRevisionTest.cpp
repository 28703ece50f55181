// A new blueprint revision end to end: issued with `drawing revise` on the real development
// server, seen by a phone's sync, downloaded and compared at the phone's next open through
// `kestrin session`: the record shows revision B, the open file is B's, the markups moved with
// the sheet and the markups in changed areas are listed.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <filesystem>
#include <string>

#include "../devserver/DevServerProcess.h"
#include "SessionPhone.h"
#include "TestFiles.h"
#include "model/AnnotationsEnvelope.h"

namespace kestrin::testing {
namespace {

namespace fs = std::filesystem;

constexpr char kAlexEmail[] = "alex@demo.kestrin.example";
constexpr char kAlexPassword[] = "demo-alex-2026";
// Revision B is revision A re-plotted this far (page units: the image's pixels) with a room
// added where the pin below stands near. The shift is 28.8 page units: 5 mm on paper.
constexpr int kShiftX = 24;
constexpr int kShiftY = -16;
const QRect kAddedRoom(900, 700, 220, 160);

std::optional<DrawingRecord> activeDrawing(const Json& state) {
    const Json& value = state.at("activeDrawing");
    if (value.is_null()) return std::nullopt;
    return DrawingRecord::fromJson(value);
}

TEST(SessionRevision, ANewRevisionIsDownloadedComparedAndItsMarkupsFollowTheSheet) {
    const fs::path sheet = corpusDir() / "pdf" / "issue12810.pdf";
    if (!fs::exists(sheet)) GTEST_SKIP() << "no corpus";
    const ScratchDir home;
    const ScratchDir files;
    DevServerProcess server({"--seed", "demo"});
    ASSERT_TRUE(server.started()) << server.startError().toStdString();

    // Revision A: a real site plan as the editor renders it; B: the same re-plotted, a room
    // drawn in.
    const fs::path revisionA = files.path() / "level-5-rev-a.png";
    const ToolRun rendered =
        runTool({"render", sheet.string(), "--output", revisionA.string(), "--density", "0.5"});
    ASSERT_EQ(rendered.exitCode, 0) << rendered.err;
    const QImage a(QString::fromStdString(revisionA.string()));
    QImage b(a.size(), QImage::Format_RGB32);
    b.fill(Qt::white);
    {
        QPainter painter(&b);
        painter.drawImage(kShiftX, kShiftY, a);
        painter.setPen(QPen(Qt::black, 3));
        painter.drawRect(kAddedRoom.translated(kShiftX, kShiftY));
    }
    const fs::path revisionB = files.path() / "level-5-rev-b.png";
    ASSERT_TRUE(b.save(QString::fromStdString(revisionB.string())));

    const QString& data = server.dataDir();
    const auto added =
        DevServerProcess::runCommand(data, {"drawing", "add", "--project", "1", "--name", "Level 5",
                                            QString::fromStdString(revisionA.string())});
    ASSERT_EQ(added.exitCode, 0) << added.err.toStdString();
    const std::string localId = "srv_" + added.out.trimmed().toStdString();

    // The engineer opens A and marks it up: a pin next to where the room will be, one far off.
    const SessionPhone phone(home.path(), SessionPhone::DataDirVia::option);
    const Steps signIn{"login", server.baseUrl().toStdString(), kAlexEmail, kAlexPassword};
    PageMap markups;
    PinAnnotation nearRoom;
    nearRoom.x = kAddedRoom.right() + 25;
    nearRoom.y = kAddedRoom.center().y();
    PinAnnotation farOff = nearRoom;
    farOff.x = 200;
    farOff.y = 200;
    markups[1].pins = {nearRoom, farOff};
    const std::string document = phone.document("markups.json", markups);
    const SessionRun first =
        phone.run(join({signIn, {"open", localId, "save-cloud", document, "state"}}));
    ASSERT_TRUE(first.ok()) << first.describe();
    const DrawingRecord onA = *activeDrawing(first.states[0]);
    ASSERT_TRUE(onA.localFilePath);
    EXPECT_EQ(onA.blueprintRevision, "A");

    const auto revised = DevServerProcess::runCommand(
        data, {"drawing", "revise", QString::fromStdString(localId.substr(4)),
               QString::fromStdString(revisionB.string())});
    ASSERT_EQ(revised.exitCode, 0) << revised.err.toStdString();
    EXPECT_EQ(revised.out.trimmed(), "B");

    // Signing in syncs; the phone keeps no sign-in between sessions here (no keychain).
    const SessionRun second = phone.run(join({signIn, {"state", "open", localId, "state"}}));
    ASSERT_TRUE(second.ok()) << second.describe();
    // The sync marks the drawing: revision B is new, A's file is kept, B is still to come.
    const DrawingRecord synced = listedDrawing(second.states[0], localId);
    EXPECT_EQ(synced.blueprintRevision, "B");
    EXPECT_TRUE(synced.revisionToCompare);
    EXPECT_FALSE(synced.localFilePath);
    EXPECT_EQ(synced.previousFilePath, onA.localFilePath);

    // The open downloads B beside A and follows it.
    const DrawingRecord onB = *activeDrawing(second.states[1]);
    ASSERT_TRUE(onB.localFilePath);
    EXPECT_NE(onB.localFilePath, onA.localFilePath);
    EXPECT_TRUE(readFileBytes(*onB.localFilePath) == readFileBytes(revisionB));
    ASSERT_TRUE(onB.previousFilePath);
    EXPECT_TRUE(readFileBytes(*onB.previousFilePath) == readFileBytes(revisionA));
    EXPECT_FALSE(onB.revisionToCompare);
    const PageMap moved = AnnotationsEnvelope::parse(onB.annotationsData);
    ASSERT_EQ(moved.at(1).pins.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        const PinAnnotation& before = markups[1].pins[i];
        EXPECT_NEAR(moved.at(1).pins[i].x, before.x + kShiftX, 2);
        EXPECT_NEAR(moved.at(1).pins[i].y, before.y + kShiftY, 2);
    }
    const Json review = second.states[1].at("revisionReview");
    EXPECT_EQ(review.value("notice", ""), "Markups moved to follow revision B (shifted 5 mm)");
    EXPECT_EQ(review.value("header", ""), "1 markup sits in changed areas");
    ASSERT_EQ(review.at("flagged").size(), 1u) << review.dump();
    EXPECT_EQ(review.at("flagged")[0], (Json{{"page", 1}, {"kind", "pin"}, {"index", 0}}));
}

// A manager issues the revision from the app; an engineer may not.
TEST(SessionRevision, AManagerIssuesARevisionFromTheApp) {
    const ScratchDir home;
    const ScratchDir files;
    DevServerProcess server({"--seed", "demo"});
    ASSERT_TRUE(server.started()) << server.startError().toStdString();
    const fs::path revisionB =
        files.write("level-1-rev-b.pdf", readFileBytes(fixturesDir() / "replay" / "plan.pdf"));
    const std::string level1 = "srv_1";

    const SessionPhone sam(home.path(), SessionPhone::DataDirVia::option);
    const SessionRun refused =
        sam.run({"login", server.baseUrl().toStdString(), "sam@demo.kestrin.example",
                 "demo-sam-2026", "issue-revision", level1, revisionB.string(), "state"});
    ASSERT_TRUE(refused.ok()) << refused.describe();
    EXPECT_EQ(statusLineOf(refused.states[0]),
              "Revision of \u201cLevel 1 plan\u201d not issued: Your account may not issue "
              "revisions of this drawing.");

    const ScratchDir alexHome;
    const SessionPhone alex(alexHome.path(), SessionPhone::DataDirVia::option);
    const SessionRun issued =
        alex.run({"login", server.baseUrl().toStdString(), kAlexEmail, kAlexPassword, "open",
                  level1, "close", "issue-revision", level1, revisionB.string(), "state"});
    ASSERT_TRUE(issued.ok()) << issued.describe();
    EXPECT_EQ(statusLineOf(issued.states[0]), "Issued revision B of \u201cLevel 1 plan\u201d");
    const DrawingRecord revised = listedDrawing(issued.states[0], level1);
    EXPECT_EQ(revised.blueprintRevision, "B");
    EXPECT_TRUE(revised.revisionToCompare);
    EXPECT_FALSE(revised.localFilePath);
    EXPECT_TRUE(revised.previousFilePath);
}

}  // namespace
}  // namespace kestrin::testing
