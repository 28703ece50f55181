// What a signed-in user may read and change: only the drawings of the user's own company, and
// a save is recorded under the session's user whatever the request claims.
#include <QDateTime>

#include "DemoServerTest.h"
#include "model/AnnotationsEnvelope.h"
#include "protocol/ApiAnswers.h"
#include "protocol/ApiRequests.h"

namespace kestrin::testing {
namespace {

// Adds nothing to DemoServerTest; it gives these tests a suite name of their own.
class CompanyAccessTest : public DemoServerTest {};

// Nothing is copied, so `bytes` must outlive the view. Where a temporary answer is passed, the
// view is used up within the same full expression.
std::string_view view(const QByteArray& bytes) {
    return {bytes.constData(), size_t(bytes.size())};
}

QString annotationPath(std::int64_t drawingId) {
    return QStringLiteral("/api.php?action=get_drawing_annotation&drawing_id=%1&_cb=9")
        .arg(drawingId);
}

// Body and content type are both taken from what the protocol code built, so the server gets the
// request in the form that code gives it.
HttpResult save(HttpClient& client, const protocol::PostBody& body) {
    return client.post(QStringLiteral("/api.php?action=save_annotation"),
                       QByteArray::fromStdString(body.json),
                       QByteArray::fromStdString(body.contentType));
}

// A document with one pin, on page 1. The caption makes documents distinguishable, and the
// serialized text is what a later read is compared with, character by character.
std::string onePinDocument(const char* caption) {
    PageMap pages;
    PinAnnotation pin;
    pin.x = 100;
    pin.y = 120;
    pin.type = caption;
    pin.baseType = "Standard Pin";
    pages[1].pins.push_back(pin);
    return AnnotationsEnvelope::serialize(pages);
}

TEST_F(CompanyAccessTest, AnotherCompanysUserCannotReadOrSaveTheDemoDrawings) {
    auto alex = signedIn(kAlexEmail, kAlexPassword);
    // Read before any attempt to save, so it is the state the drawings are compared with below. It
    // has to stay alive through the test, because `demoDrawings` refers into it.
    const Json alexData = projectData(*alex);
    const Json& demoDrawings = alexData["drawings"];
    ASSERT_EQ(demoDrawings.size(), 5u);

    auto casey = signedIn(kCaseyEmail, kCaseyPassword);
    const Json caseyData = projectData(*casey);
    ASSERT_EQ(caseyData["drawings"].size(), 1u);
    EXPECT_EQ(caseyData["drawings"][0].value("name", ""), "Warehouse security layout");
    ASSERT_EQ(caseyData["projects"].size(), 1u);
    // Both sides default to 0, so a missing company_id makes them equal and fails the check.
    EXPECT_NE(caseyData["projects"][0].value("company_id", 0),
              alexData["projects"][0].value("company_id", 0));

    const HttpResult team = casey->get(QStringLiteral("/api.php?action=get_users"));
    ASSERT_EQ(protocol::readTeamUsersAnswer(view(team.body)).size(), 1u);

    for (const Json& drawing : demoDrawings) {
        const std::int64_t id = drawing.value("id", std::int64_t{0});
        SCOPED_TRACE(id);
        // These ids are real drawings of the other company, yet the whole answer is compared, so
        // it may carry nothing beyond "Drawing not found".
        const HttpResult read = casey->get(annotationPath(id));
        EXPECT_EQ(read.status, 404);
        EXPECT_EQ(read.json(), (Json{{"success", false}, {"error", "Drawing not found"}}));

        // The document and the scale are well formed, so the company is the only reason left to
        // refuse the save.
        const HttpResult saved = save(*casey, protocol::saveAnnotationRequestBody(
                                                  id, "", onePinDocument("Intruder"), 12.0, 0));
        EXPECT_EQ(saved.status, 404);
        EXPECT_EQ(saved.error(), "Drawing not found");
        // The protocol's own reader must also take the refusal for an error and not for a
        // completed save.
        EXPECT_TRUE(std::holds_alternative<protocol::ClientError>(
            protocol::readSaveAnnotationAnswer(view(saved.body))));

        // Nothing changed for the drawing's own company.
        const HttpResult again = alex->get(annotationPath(id));
        const Json stored = again.json().value_or(Json::object())["drawing"];
        // The default "-" on both sides lets a drawing without annotations match itself, while
        // data that appeared since the first read would differ.
        EXPECT_EQ(stored.value("annotations_data", "-"), drawing.value("annotations_data", "-"));
        EXPECT_EQ(stored.contains("scale_ratio"), drawing.contains("scale_ratio"));
    }
}

TEST_F(CompanyAccessTest, SaveRecordsTheSessionsUserNotTheUserIdOfTheBody) {
    auto alex = signedIn(kAlexEmail, kAlexPassword);
    // Sam's saves below send this id as the user, so a server that trusted the body would record
    // Alex.
    const std::int64_t alexId = projectData(*alex)["user"].value("id", std::int64_t{0});
    auto sam = signedIn(kSamEmail, kSamPassword);
    const Json drawing = drawingNamed(*sam, "Ground floor plan");
    const std::int64_t id = drawing.value("id", std::int64_t{0});
    // The drawing has never been saved, so an updated_by found later can only come from the saves
    // of this test.
    ASSERT_FALSE(drawing.contains("updated_by"));

    // Two seconds of slack, as the stored time may lack fractions: a save at 12:00:05.7 kept as
    // 12:00:05 would otherwise lie before a clock read at 12:00:05.3.
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-2);
    const std::string document = onePinDocument("Sam's pin");
    const HttpResult saved =
        save(*sam, protocol::saveAnnotationRequestBody(id, "files/ground-annotated.pdf", document,
                                                       41.5, alexId));
    ASSERT_EQ(saved.status, 200) << saved.body.toStdString();
    EXPECT_TRUE(std::holds_alternative<std::monostate>(
        protocol::readSaveAnnotationAnswer(view(saved.body))));

    // A colleague reads what Sam saved, under Sam's name.
    const HttpResult read = alex->get(annotationPath(id));
    const auto answer = protocol::readDrawingAnnotationAnswer(view(read.body));
    EXPECT_EQ(answer.annotationsData, document);
    EXPECT_EQ(answer.scaleRatio, 41.5);
    const Json stored = read.json().value_or(Json::object())["drawing"];
    // The default is Alex's id, so a missing field fails here. In the next check the defaults 0
    // and -1 differ, so two missing ids cannot pass as equal.
    EXPECT_NE(stored.value("updated_by", alexId), alexId);
    EXPECT_EQ(stored.value("updated_by", std::int64_t{0}),
              projectData(*sam)["user"].value("id", std::int64_t{-1}));
    EXPECT_EQ(stored.value("updated_by_name", ""), "Sam Patel");
    EXPECT_EQ(stored.value("annotated_path", ""), "files/ground-annotated.pdf");
    const QDateTime updatedAt =
        QDateTime::fromString(QString::fromStdString(stored.value("updated_at", "")), Qt::ISODate);
    ASSERT_TRUE(updatedAt.isValid()) << stored.dump();
    EXPECT_EQ(updatedAt.timeSpec(), Qt::UTC);
    EXPECT_GE(updatedAt, before);

    // A save without a usable scale keeps the calibrated one.
    for (const std::optional<double> ratio :
         {std::optional<double>(), std::optional<double>(0.0)}) {
        ASSERT_EQ(
            save(*sam, protocol::saveAnnotationRequestBody(id, "", document, ratio, alexId)).status,
            200);
    }
    // The negative scale is sent as hand-written JSON. The save must still succeed, with only its
    // scale ignored.
    const Json body{{"drawing_id", id}, {"annotations_data", document}, {"scale_ratio", -3}};
    ASSERT_EQ(sam->postJson(QStringLiteral("/api.php?action=save_annotation"), body).status, 200);
    // One read after all three saves: 41.5 is from the first save, so none of the later ones
    // replaced or cleared it.
    EXPECT_EQ(
        protocol::readDrawingAnnotationAnswer(view(alex->get(annotationPath(id)).body)).scaleRatio,
        41.5);
}

TEST_F(CompanyAccessTest, ProjectDataOnlyForTheSessionsOwnUser) {
    auto alex = signedIn(kAlexEmail, kAlexPassword);
    const std::int64_t alexId = projectData(*alex)["user"].value("id", std::int64_t{0});

    const HttpResult own =
        alex->get(QStringLiteral("/api.php?action=get_project_data&user_id=%1&_cb=3").arg(alexId));
    ASSERT_EQ(own.status, 200);
    // Going through the protocol's reader checks that the answer can be turned into records, not
    // only that its status is 200.
    const auto payload = protocol::readProjectDataAnswer(view(own.body), std::nullopt);
    ASSERT_TRUE(std::holds_alternative<protocol::ServerSyncPayload>(payload));
    const auto& sync = std::get<protocol::ServerSyncPayload>(payload);
    EXPECT_EQ(sync.user->id, alexId);
    EXPECT_EQ(sync.drawings.size(), 5u);
    // These fields describe the client's side of a drawing just received: id 7 gets the local id
    // "srv_7", is held in the cloud only and has no local file yet.
    for (const DrawingRecord& drawing : sync.drawings) {
        EXPECT_EQ(drawing.localId, "srv_" + std::to_string(drawing.id));
        EXPECT_EQ(drawing.syncState, StorageSyncState::cloudOnly);
        EXPECT_FALSE(drawing.localFilePath.has_value());
    }

    const HttpResult other = alex->get(
        QStringLiteral("/api.php?action=get_project_data&user_id=%1&_cb=3").arg(alexId + 1));
    EXPECT_EQ(other.status, 403);
    EXPECT_EQ(other.error(), "Access denied");
    // The message is about the parameter and not "Access denied", so a malformed id is reported
    // before it is compared with the session's user.
    EXPECT_EQ(alex->get(QStringLiteral("/api.php?action=get_project_data&user_id=x1")).error(),
              "Parameter user_id must be an integer");
}

}  // namespace
}  // namespace kestrin::testing
