// A sync against a server that counts changes asks only for what changed since the last one
// and ends with the list a full sync would give; a server that ignores the question answers in
// full, and the client takes that as it always did.
#include <QTemporaryDir>

#include "DevServerProcess.h"
#include "ViewModelFixture.h"
#include "model/StoredMarkups.h"
#include "state/DrawingList.h"

namespace kestrin::app::testing {
namespace {

using kestrin::testing::DevServerProcess;

const QString alexEmail = QStringLiteral("alex@demo.kestrin.example");
const QString alexPassword = QStringLiteral("demo-alex-2026");
const QString samEmail = QStringLiteral("sam@demo.kestrin.example");
const QString samPassword = QStringLiteral("demo-sam-2026");

const DrawingRecord* named(const std::vector<DrawingRecord>& list, const std::string& name) {
    for (const DrawingRecord& drawing : list) {
        if (drawing.name == name) return &drawing;
    }
    return nullptr;
}

class SyncChangesWithDevServer : public ViewModelFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(devServer.started()) << devServer.startError().toStdString();
    }

    // A colleague's phone of its own, signed in as Sam.
    std::unique_ptr<KestrinApiClient> colleague() {
        auto sam = std::make_unique<KestrinApiClient>(std::make_unique<services::DeviceStorage>(
            services::AppPaths::under(samFolder.path()), appDefaults(),
            std::make_shared<services::MemorySecureStore>()));
        sam->defaults().setBaseUrl(devServer.baseUrl());
        EXPECT_TRUE(
            std::holds_alternative<User>(QCoro::waitFor(sam->login(samEmail, samPassword))));
        return sam;
    }

    DevServerProcess devServer;
    QTemporaryDir samFolder;
};

TEST_F(SyncChangesWithDevServer, ASyncAsksForTheChangesAndEndsWhereAFullSyncWould) {
    start();
    run(vm->login(devServer.baseUrl(), alexEmail, alexPassword));
    const std::optional<state::SyncMark> first = storage().syncMark();
    ASSERT_TRUE(first);
    EXPECT_GT(first->revision, 0);
    EXPECT_EQ(first->projects, vm->projects());
    EXPECT_EQ(first->users, vm->teamUsers());
    for (const DrawingRecord& drawing : vm->drawings()) {
        EXPECT_EQ(drawing.annotationsData, std::nullopt) << drawing.name << ": left on the server";
    }

    // Opening a drawing fetches its markups with its file.
    const DrawingRecord* level2 = named(vm->drawings(), "Level 2 plan");
    ASSERT_TRUE(level2);
    run(vm->downloadAndOpenDrawing(*level2));
    vm->closeDrawing();
    level2 = named(vm->drawings(), "Level 2 plan");
    ASSERT_EQ(level2->syncState, StorageSyncState::downloaded);
    const PageMap serverPages = storedMarkups(level2->annotationsData);
    ASSERT_FALSE(serverPages.empty()) << "the demo's Level 2 plan has markups";

    // Offline work on the downloaded drawing, a colleague's save of it and of a drawing only
    // in the cloud, a drawing removed and a project added.
    PageMap mine = serverPages;
    mine[1].pins.push_back(pinAt(910, 920));
    vm->saveAnnotationsToPhone(*level2, mine, level2->scaleRatio);
    settle();
    auto sam = colleague();
    const DrawingRecord* ground = named(vm->drawings(), "Ground floor plan");
    const DrawingRecord* plantRoom = named(vm->drawings(), "Plant room services");
    ASSERT_TRUE(ground && plantRoom);
    PageMap samsLevel2 = serverPages;
    samsLevel2[1].pins.push_back(pinAt(30, 40));
    const std::int64_t samId = 2;
    ASSERT_TRUE(std::holds_alternative<std::monostate>(QCoro::waitFor(sam->saveAnnotationToServer(
        level2->id, "", QString::fromStdString(AnnotationsEnvelope::serialize(samsLevel2)),
        std::nullopt, samId))));
    ASSERT_TRUE(std::holds_alternative<std::monostate>(QCoro::waitFor(sam->saveAnnotationToServer(
        ground->id, "", QString::fromStdString(documentWithPins({pinAt(5, 6)})), std::nullopt,
        samId))));
    ASSERT_EQ(DevServerProcess::runCommand(devServer.dataDir(),
                                           {"drawing", "remove", QString::number(plantRoom->id)})
                  .exitCode,
              0);
    ASSERT_EQ(DevServerProcess::runCommand(devServer.dataDir(),
                                           {"project", "add", "--company",
                                            QString::number(vm->currentUser()->companyId), "Annex"})
                  .exitCode,
              0);

    run(vm->syncWithServer());
    EXPECT_FALSE(vm->statusBannerIsError()) << vm->statusBannerMessage().value_or("");
    const std::optional<state::SyncMark> second = storage().syncMark();
    ASSERT_TRUE(second);
    EXPECT_GT(second->revision, first->revision);
    EXPECT_EQ(named(vm->drawings(), "Plant room services"), nullptr);
    EXPECT_EQ(vm->projects().size(), first->projects.size() + 1);
    // The offline pin and the colleague's both reached the server, and the phone.
    level2 = named(vm->drawings(), "Level 2 plan");
    ASSERT_TRUE(level2);
    EXPECT_EQ(level2->syncState, StorageSyncState::downloaded);
    EXPECT_EQ(storedMarkups(level2->annotationsData)[1].pins.size(),
              serverPages.at(1).pins.size() + 2);
    EXPECT_EQ(named(vm->drawings(), "Ground floor plan")->annotationsData, std::nullopt);
    // The upload was a change too: the next sync brings who made it.
    run(vm->syncWithServer());
    EXPECT_EQ(named(vm->drawings(), "Level 2 plan")->updatedByName, "Alex Morgan");
    const std::vector<DrawingRecord> afterChanges = vm->drawings();
    const std::vector<Project> projectsAfterChanges = vm->projects();
    const std::vector<User> usersAfterChanges = vm->teamUsers();
    EXPECT_EQ(storage().loadLocalDrawingsManifest(), afterChanges);

    // Asked for everything, the server gives the same list.
    storage().saveSyncMark(std::nullopt);
    run(vm->syncWithServer());
    EXPECT_EQ(vm->drawings(), afterChanges);
    EXPECT_EQ(vm->projects(), projectsAfterChanges);
    EXPECT_EQ(vm->teamUsers(), usersAfterChanges);

    // The colleague's markups of a drawing only in the cloud come with its download.
    run(vm->downloadAndOpenDrawing(*named(vm->drawings(), "Ground floor plan")));
    ASSERT_TRUE(vm->activeDrawing());
    EXPECT_EQ(storedMarkups(vm->activeDrawing()->annotationsData)[1].pins.size(), 1u);
}

// A scripted server: one that counts changes (answers "revision") and one that ignores the
// question, as servers of before did.
class SyncChangesWithScriptedServer : public ViewModelFixture {
protected:
    void SetUp() override {
        storage().setBaseUrl(server.baseUrl());
        storage().saveCachedUser(sampleUser());
    }

    static ScriptedResponse answer(Json data) {
        data["user"] = sampleUser().toJson();
        return ScriptedResponse::json(jsonBytes(Json{{"success", true}, {"data", data}}));
    }

    static Json listed(const std::vector<DrawingRecord>& drawings) {
        Json list = Json::array();
        for (const DrawingRecord& d : drawings) list.push_back(d.toJson());
        return list;
    }

    std::vector<std::string> namesOnThePhone() const {
        std::vector<std::string> names;
        for (const DrawingRecord& d : vm->drawings()) names.push_back(d.name);
        return names;
    }

    ScriptedHttpServer server;
};

TEST_F(SyncChangesWithScriptedServer, AppliesChangesAndTakesAFullAnswerFromAServerThatIgnoresThem) {
    const Json projects = Json::array({{{"id", 1}, {"name", "Riverside"}, {"company_id", 1}}});
    const Json users = Json::array({sampleUser().toJson()});
    server.onAction("get_project_data", [&](const RecordedRequest& request) {
        if (request.queryValue("since") == "0") {
            return answer({{"projects", projects},
                           {"users", users},
                           {"drawings", listed({serverDrawing(1, "files/a.pdf"),
                                                serverDrawing(2, "files/b.pdf"),
                                                serverDrawing(3, "files/c.pdf")})},
                           {"revision", 7},
                           {"complete", true}});
        }
        EXPECT_EQ(request.queryValue("since"), "7");
        DrawingRecord renamed = serverDrawing(2, "files/b.pdf");
        renamed.name = "Plan 2, second issue";
        return answer({{"projects", Json::array({{{"id", 4}, {"name", "Annex"}}})},
                       {"users", Json::array()},
                       {"drawings", listed({renamed, serverDrawing(9, "files/i.pdf")})},
                       {"removed_drawing_ids", Json::array({3})},
                       {"revision", 12},
                       {"complete", false}});
    });
    start();
    settle();
    ASSERT_EQ(namesOnThePhone(), (std::vector<std::string>{"Plan 1", "Plan 2", "Plan 3"}));
    EXPECT_TRUE(server.actions("get_users").isEmpty()) << "the users came with the answer";

    run(vm->syncWithServer());
    EXPECT_EQ(namesOnThePhone(),
              (std::vector<std::string>{"Plan 1", "Plan 2, second issue", "Plan 9"}));
    ASSERT_EQ(vm->projects().size(), 2u);
    EXPECT_EQ(vm->projects()[1].name, "Annex");
    EXPECT_EQ(vm->teamUsers().size(), 1u);
    ASSERT_TRUE(storage().syncMark());
    EXPECT_EQ(storage().syncMark()->revision, 12);

    // Now the server ignores "since" and lists everything, documents included: what it does
    // not list is gone, and no mark is kept.
    server.onAction("get_project_data",
                    projectDataAnswer(sampleUser(), {serverDrawing(1, "files/a.pdf", "{}")}));
    server.onAction("get_users", ScriptedResponse::json(R"({"data":[]})"));
    run(vm->syncWithServer());
    EXPECT_EQ(namesOnThePhone(), (std::vector<std::string>{"Plan 1"}));
    EXPECT_EQ(vm->drawings()[0].annotationsData, "{}");
    EXPECT_EQ(storage().syncMark(), std::nullopt);
    run(vm->syncWithServer());
    EXPECT_EQ(server.actions("get_project_data").back().queryValue("since"), "0");
}

}  // namespace
}  // namespace kestrin::app::testing
