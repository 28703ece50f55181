// The drawing list's rules: which drawings pass the filters, and what each card and the
// project menu say.
#include <gtest/gtest.h>

#include "state/DashboardCards.h"

namespace kestrin::state::dashboard {
namespace {

DrawingRecord drawing(std::int64_t projectId, std::optional<std::string> localFilePath,
                      StorageSyncState state, std::string originalPath = "files/a.png") {
    DrawingRecord record;
    record.name = "Plan";
    record.projectId = projectId;
    record.localFilePath = std::move(localFilePath);
    record.syncState = state;
    record.originalPath = std::move(originalPath);
    return record;
}

TEST(DashboardCards, BadgesAndLabelsFollowTheRecord) {
    struct Case {
        const char* name;
        DrawingRecord record;
        const char* storage;
        const char* kind;
        const char* action;
    };
    const std::vector<Case> cases = {
        {"downloaded pdf", drawing(1, "/d/PLAN.PDF", StorageSyncState::downloaded),
         "\u2705 On Device", "\U0001F4C4 PDF DRAWING", "OPEN"},
        {"modified offline", drawing(1, "/d/plan.pdf", StorageSyncState::modifiedOffline),
         "\U0001F4BE Modified Offline", "\U0001F4C4 PDF DRAWING", "OPEN"},
        {"modified offline without a file",
         drawing(1, std::nullopt, StorageSyncState::modifiedOffline, "files/x.pdf"),
         "\u2601\uFE0F Cloud", "\U0001F4C4 PDF DRAWING", "DOWNLOAD & OPEN"},
        {"cloud only, local path ignored for the badge",
         drawing(1, "/d/plan.png", StorageSyncState::cloudOnly, "files/x.pdf"),
         "\u2601\uFE0F Cloud", "\U0001F5BC\uFE0F IMG DRAWING", "DOWNLOAD & OPEN"},
        {"name ends in .pdf, path does not",
         drawing(1, "/d/plan.png", StorageSyncState::downloaded, "files/plan.pdf"),
         "\u2705 On Device", "\U0001F5BC\uFE0F IMG DRAWING", "OPEN"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DrawingCard card = cardFor(c.record);
        EXPECT_EQ(card.storageLabel, c.storage);
        EXPECT_EQ(card.kindLabel, c.kind);
        EXPECT_EQ(card.actionLabel, c.action);
    }

    DrawingRecord noProject = drawing(0, std::nullopt, StorageSyncState::cloudOnly);
    noProject.projectName.reset();
    EXPECT_EQ(cardFor(noProject).projectLabel, "\U0001F3E2 Project: General");
}

TEST(DashboardCards, FiltersByProjectAndPhoneStorage) {
    const std::vector<DrawingRecord> list = {
        drawing(0, "/d/import.png", StorageSyncState::localOnly),  // 0: phone import
        drawing(1, "/d/a.pdf", StorageSyncState::cloudOnly),       // 1: stale path
        drawing(1, "", StorageSyncState::downloaded),              // 2: empty path
        drawing(2, "/d/b.pdf", StorageSyncState::downloaded),      // 3
        drawing(2, std::nullopt, StorageSyncState::cloudOnly),     // 4
    };
    EXPECT_EQ(filteredPositions(list, 0, "all"), (std::vector<std::size_t>{0, 1, 2, 3, 4}));
    EXPECT_EQ(filteredPositions(list, 0, "phone"), (std::vector<std::size_t>{0, 3}));
    EXPECT_EQ(filteredPositions(list, 2, "all"), (std::vector<std::size_t>{3, 4}));
    EXPECT_EQ(filteredPositions(list, 2, "anything else"), (std::vector<std::size_t>{3}));
    EXPECT_TRUE(filteredPositions(list, 9, "all").empty());
}

TEST(DashboardCards, ProjectMenuNamesTheSelectedProjectOrAllProjects) {
    const std::vector<Project> projects = {{1, "Riverside", 1}, {2, "Harbour", 1}};
    EXPECT_EQ(projectMenuLabel(projects, 2), "\U0001F4C1 Harbour \u25BC");
    EXPECT_EQ(projectMenuLabel(projects, 0), "\U0001F4C1 All Projects \u25BC");
    EXPECT_EQ(projectMenuLabel(projects, 7), "\U0001F4C1 All Projects \u25BC")
        << "a project gone after a sync";
}

}  // namespace
}  // namespace kestrin::state::dashboard
