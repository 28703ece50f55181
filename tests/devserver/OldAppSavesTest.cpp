// Apps from before revisions send no "base_revision": each save fetches the drawing, adds its
// own markups to what it found and sends the result. The server checks such a save against
// the revision its session fetched, so a save that would write over a colleague's is refused
// (and stays on the device, to be merged and sent again), never acknowledged and then lost.
#include <set>

#include "DemoServerTest.h"
#include "model/AnnotationsEnvelope.h"
#include "protocol/ApiAnswers.h"

namespace kestrin::testing {
namespace {

std::string_view view(const QByteArray& bytes) {
    return {bytes.constData(), size_t(bytes.size())};
}

// One app of the old kind: the markups it has made (labels with texts of their own), and
// those the server acknowledged.
struct OldApp {
    explicit OldApp(const QString& baseUrl) : client(std::make_unique<HttpClient>(baseUrl)) {}
    std::unique_ptr<HttpClient> client;
    std::set<std::string> made;
    std::set<std::string> acknowledged;
    std::optional<std::string> fetched;  // the document of its last fetch
};

std::set<std::string> labelsOf(const std::optional<std::string>& document) {
    std::set<std::string> out;
    for (const auto& [page, elements] : AnnotationsEnvelope::parse(document)) {
        for (const TextAnnotation& label : elements.texts) out.insert(label.text);
    }
    return out;
}

std::string documentWith(const std::set<std::string>& labels) {
    PageMap pages;
    double x = 10;
    for (const std::string& text : labels) {
        TextAnnotation label;
        label.x = x;
        label.y = 40;
        label.text = text;
        pages[1].texts.push_back(label);
        x += 5;
    }
    return AnnotationsEnvelope::serialize(pages);
}

void fetch(OldApp& app, std::int64_t drawingId) {
    const HttpResult read = app.client->get(
        QStringLiteral("/api.php?action=get_drawing_annotation&drawing_id=%1").arg(drawingId));
    ASSERT_EQ(read.status, 200) << read.body.toStdString();
    app.fetched = protocol::readDrawingAnnotationAnswer(view(read.body)).annotationsData;
}

// The old save: what was fetched and everything the app made, without a base revision.
// Whether the server took it.
bool save(OldApp& app, std::int64_t drawingId) {
    std::set<std::string> merged = labelsOf(app.fetched);
    merged.insert(app.made.begin(), app.made.end());
    const HttpResult answer =
        saveDocument(*app.client, drawingId, documentWith(merged), std::nullopt);
    if (answer.status != 200) {
        EXPECT_EQ(answer.status, 409) << answer.body.toStdString();
        EXPECT_EQ(answer.json().value_or(Json::object()).value("success", true), false);
        return false;
    }
    app.acknowledged.insert(app.made.begin(), app.made.end());
    return true;
}

// Alex and Sam on a server of their own, both signed in, and the drawing they save.
class OldAppSavesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.started()) << server.startError().toStdString();
        ASSERT_EQ(alex.client->login(kAlexEmail, kAlexPassword).status, 200);
        ASSERT_EQ(sam.client->login(kSamEmail, kSamPassword).status, 200);
        id = projectDataOf(*alex.client)["drawings"][0].value("id", std::int64_t{0});
    }

    DevServerProcess server;
    OldApp alex{server.baseUrl()};
    OldApp sam{server.baseUrl()};
    std::int64_t id = 0;
};

TEST_F(OldAppSavesTest, TwoAppsWithoutBaseRevisionsRacingLoseNoAcknowledgedMarkup) {
    int refused = 0;
    for (int round = 0; round < 30; ++round) {
        alex.made.insert("alex " + std::to_string(round));
        sam.made.insert("sam " + std::to_string(round));
        // Both fetch the same revision, then both save: the second one saves over the first.
        fetch(alex, id);
        fetch(sam, id);
        OldApp& first = round % 2 == 0 ? alex : sam;
        OldApp& second = round % 2 == 0 ? sam : alex;
        EXPECT_TRUE(save(first, id)) << "round " << round;
        if (!save(second, id)) ++refused;
    }
    // A last round each, one after the other, sends what was refused.
    for (OldApp* app : {&alex, &sam}) {
        fetch(*app, id);
        EXPECT_TRUE(save(*app, id));
    }

    fetch(alex, id);
    const std::set<std::string> stored = labelsOf(alex.fetched);
    for (const OldApp* app : {&alex, &sam}) {
        for (const std::string& label : app->acknowledged) {
            EXPECT_TRUE(stored.contains(label)) << label << " was acknowledged and is gone";
        }
    }
    // The last round sent everything made, so all 60 are there, beside the demo's own.
    for (const OldApp* app : {&alex, &sam}) EXPECT_EQ(app->acknowledged, app->made);
    EXPECT_EQ(refused, 30);
}

TEST_F(OldAppSavesTest, ASessionThatNeverFetchedTheDrawingSavesAsBefore) {
    alex.made.insert("alex");
    fetch(alex, id);
    ASSERT_TRUE(save(alex, id));
    // Sam's session never fetched it, and its own saves move its remembered revision on.
    sam.made.insert("sam");
    EXPECT_TRUE(save(sam, id));
    fetch(sam, id);
    sam.made.insert("sam again");
    EXPECT_TRUE(save(sam, id));
    EXPECT_TRUE(save(sam, id));
    // Alex's session fetched revision 1, and the drawing has moved on.
    EXPECT_FALSE(save(alex, id));
}

}  // namespace
}  // namespace kestrin::testing
