// Adding an import to a company project through `kestrin session` against the real
// development server: a manager's drawing goes up with its markups and reaches a colleague;
// an engineer's is refused with the server's reason and stays on the computer as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "../devserver/DevServerProcess.h"
#include "SessionPhone.h"
#include "TestFiles.h"
#include "model/AnnotationsEnvelope.h"

namespace kestrin::testing {
namespace {

namespace fs = std::filesystem;

const fs::path kPlan = fixturesDir() / "replay" / "plan.pdf";
constexpr std::size_t kCompanyDrawings = 5;  // the demo company's, before any upload

PinAnnotation smokeDetector(double x, double y) {
    PinAnnotation out;
    out.x = x;
    out.y = y;
    out.type = "SD 4";
    out.baseType = "Smoke Detector";
    out.color = "#ff3b30";
    return out;
}

class SessionAddToProject : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server_.started()) << server_.startError().toStdString(); }

    Steps signIn(const std::string& email, const std::string& password) const {
        return {"login", server_.baseUrl().toStdString(), email, password};
    }
    Steps alex() const { return signIn("alex@demo.kestrin.example", "demo-alex-2026"); }
    Steps sam() const { return signIn("sam@demo.kestrin.example", "demo-sam-2026"); }

    // Imports the plan on `phone` with a pin saved on it; the import's record.
    DrawingRecord importedWithPin(const SessionPhone& phone, const Steps& account) {
        const Json imported = sessionStates(
            phone, join({account, {"import", kPlan.string(), "0", "General", "state"}}))[0];
        const std::string localId = drawingListOf(imported).front().localId;
        const Json saved =
            sessionStates(phone, {"offline", "open", localId, "save-phone",
                                  phone.document("pin.json", pins_), "close", "state"})[0];
        return listedDrawing(saved, localId);
    }

    ScratchDir platformHome_;
    DevServerProcess server_{{"--seed", "demo"}};
    SessionPhone alexPhone_{platformHome_.path(), SessionPhone::DataDirVia::option};
    SessionPhone samPhone_{platformHome_.path(), SessionPhone::DataDirVia::option};
    PageMap pins_ = [] {
        PageMap pages;
        pages[2].pins = {smokeDetector(210, 140)};
        return pages;
    }();
};

TEST_F(SessionAddToProject, AManagersImportBecomesTheProjectsDrawingForEveryone) {
    const DrawingRecord import = importedWithPin(alexPhone_, alex());
    ASSERT_EQ(import.syncState, StorageSyncState::localOnly);

    const Json added = sessionStates(
        alexPhone_, join({alex(), {"add-to-project", import.localId, "1", "state"}}))[0];
    EXPECT_EQ(statusLineOf(added), "Added “plan” to Riverside Office Fit-out.");
    EXPECT_EQ(added.at("statusBannerIsError"), false);
    const std::vector<DrawingRecord> list = drawingListOf(added);
    EXPECT_EQ(list.size(), kCompanyDrawings + 1);
    for (const DrawingRecord& drawing : list) EXPECT_NE(drawing.localId, import.localId);
    const DrawingRecord& shared = list.back();
    ASSERT_GT(shared.id, 0);
    EXPECT_EQ(shared.localId, "srv_" + std::to_string(shared.id));
    EXPECT_EQ(shared.name, "plan");
    EXPECT_EQ(shared.projectId, 1);
    EXPECT_EQ(shared.projectName, "Riverside Office Fit-out");
    EXPECT_EQ(shared.syncState, StorageSyncState::downloaded);
    EXPECT_EQ(shared.localFilePath, import.localFilePath);
    EXPECT_EQ(readFileBytes(*shared.localFilePath), readFileBytes(kPlan));
    EXPECT_EQ(canonicalMarkups(shared.annotationsData), canonicalMarkups(pins_));
    EXPECT_EQ(shared.updatedByName, "Alex Morgan");

    // Sam syncs: the drawing is the company's, with Alex's markups, and its blueprint is the
    // file Alex imported, byte for byte.
    const std::string id = shared.localId;
    const Json samOpened = sessionStates(samPhone_, join({sam(), {"open", id, "state"}}))[0];
    const DrawingRecord samCopy = listedDrawing(samOpened, id);
    EXPECT_EQ(samCopy.name, "plan");
    EXPECT_EQ(canonicalMarkups(samCopy.annotationsData), canonicalMarkups(pins_));
    ASSERT_TRUE(samCopy.localFilePath);
    EXPECT_EQ(readFileBytes(*samCopy.localFilePath), readFileBytes(kPlan));
}

TEST_F(SessionAddToProject, AnEngineersImportIsRefusedWithTheServersReasonAndStays) {
    const DrawingRecord import = importedWithPin(samPhone_, sam());

    const Json refused = sessionStates(
        samPhone_, join({sam(), {"add-to-project", import.localId, "1", "state"}}))[0];
    EXPECT_EQ(statusLineOf(refused),
              "Adding “plan” to Riverside Office Fit-out failed: Your account may not add "
              "drawings to this project. It stays on this computer as it was.");
    EXPECT_EQ(refused.at("statusBannerIsError"), true);
    // Still signed in, the import as it was.
    EXPECT_FALSE(refused.at("currentUser").is_null());
    EXPECT_EQ(listedDrawing(refused, import.localId), import);
    EXPECT_EQ(readFileBytes(*import.localFilePath), readFileBytes(kPlan));
    // The server added nothing.
    const Json alexSynced = sessionStates(alexPhone_, join({alex(), {"state"}}))[0];
    EXPECT_EQ(drawingListOf(alexSynced).size(), kCompanyDrawings);
}

}  // namespace
}  // namespace kestrin::testing
