// The drawing list's rules: which drawings the filters and the search keep, in which order,
// and what each card and the project menu say.
#include <gtest/gtest.h>

#include "state/DashboardCards.h"
#include "state/DrawingListQuery.h"

namespace kestrin::state::dashboard {
namespace {

// Sets just the fields that the cards and the filters depend on. The default `originalPath` is a
// PNG, so a case about PDF files has to name one, either here or as the local path.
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

// The badge needs both a device state and a file: a drawing modified offline without a file shows
// as cloud, and so does a cloud-only drawing that still has a path. The kind comes from the local
// path when there is one, otherwise from `originalPath`, and the extension's case does not matter.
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

    // The name is cleared explicitly so that the label has nothing to show but its fallback,
    // "General".
    DrawingRecord noProject = drawing(0, std::nullopt, StorageSyncState::cloudOnly);
    noProject.projectName.reset();
    EXPECT_EQ(cardFor(noProject).projectLabel, "\U0001F3E2 Project: General");

    // While its blueprint comes, the card says so and its action stops the download.
    const DrawingCard coming =
        cardFor(drawing(1, std::nullopt, StorageSyncState::cloudOnly, "files/x.pdf"), true);
    EXPECT_TRUE(coming.downloading);
    EXPECT_EQ(coming.storageLabel, "\u2B07\uFE0F Downloading\u2026");
    EXPECT_EQ(coming.actionLabel, "CANCEL");
    EXPECT_EQ(coming.kindLabel, "\U0001F4C4 PDF DRAWING");
    // Without the second argument the card is not downloading, even for the same cloud-only state.
    EXPECT_FALSE(cardFor(drawing(1, std::nullopt, StorageSyncState::cloudOnly)).downloading);
}

// A path alone is not enough: the state must place the file on the device, and an empty path
// counts as none.
TEST(DashboardCards, OnlyDrawingsOnTheDeviceHaveAPictureFile) {
    EXPECT_EQ(cardFor(drawing(1, "/d/plan.pdf", StorageSyncState::downloaded)).pictureFile,
              "/d/plan.pdf");
    EXPECT_EQ(cardFor(drawing(1, "/d/plan.pdf", StorageSyncState::cloudOnly)).pictureFile,
              std::nullopt);
    EXPECT_EQ(cardFor(drawing(1, "", StorageSyncState::downloaded)).pictureFile, std::nullopt);
}

// One list for every query: names, projects, storage and times chosen so that each rule
// (filter, search word, order, tie) decides at least one case.
std::vector<DrawingRecord> listForQueries() {
    struct Row {
        const char* name;
        std::int64_t projectId;
        std::optional<std::string> projectName;
        std::optional<std::string> localFilePath;
        StorageSyncState state;
        std::optional<std::string> updatedAt;
    };
    // The positions expected below are indexes into this list, so a new row belongs at the end,
    // and the expected orders must then be checked again.
    const std::vector<Row> rows = {
        {"Level 10", 1, "Riverside", "/d/10.pdf", StorageSyncState::downloaded,
         "2024-06-10T09:00:00Z"},
        {"level 2", 1, "Riverside", std::nullopt, StorageSyncState::cloudOnly,
         "2024-06-10T10:30:00+02:00"},  // 08:30 UTC
        {"\xc3\x89lectricit\xc3\xa9 Stra\xc3\x9f"
         "e",
         2, "Harbour", "/d/e.png", StorageSyncState::modifiedOffline,
         "2024-06-11 07:00:00"},  // "Électricité Straße"
        {"Roof", 2, "Harbour", "/d/roof.pdf", StorageSyncState::cloudOnly, "yesterday"},
        {"Import", 0, std::nullopt, "/d/import.png", StorageSyncState::localOnly, std::nullopt},
        {"Level 2", 3, "Depot", std::nullopt, StorageSyncState::cloudOnly,
         "2024-06-10T09:00:00.000Z"},
    };
    std::vector<DrawingRecord> list;
    for (const Row& row : rows) {
        // `originalPath` keeps its default for all rows, as no query here depends on it.
        DrawingRecord r = drawing(row.projectId, row.localFilePath, row.state);
        r.name = row.name;
        r.projectName = row.projectName;
        r.updatedAt = row.updatedAt;
        list.push_back(std::move(r));
    }
    return list;
}

TEST(DrawingListQuery, FiltersSearchAndOrderCombine) {
    using Order = ListOrder;
    struct Case {
        const char* name;
        ListQuery query;
        std::vector<std::size_t> positions;
    };
    // Traced for the first case: row 2 is a day later than the rest; rows 5 and 0 share 09:00, and
    // "Level 2" goes before "Level 10" because 2 is less than 10; row 1 is 08:30 in UTC. Rows 4
    // and 3 have no usable time and follow as "Import", "Roof". On the device are rows 4, 0 and 2;
    // row 3 has a path but is cloud only.
    const std::vector<Case> cases = {
        // Newest first, whatever the zone; equal times by name; unreadable and missing times
        // last, by name.
        {"everything by last change", {0, "all", "", Order::lastChange}, {2, 5, 0, 1, 4, 3}},
        // Case-free, numbers by value; "Level 2" and "level 2" keep their list order.
        {"everything by name", {0, "all", "", Order::name}, {4, 1, 5, 0, 3, 2}},
        {"on the device", {0, "phone", "", Order::name}, {4, 0, 2}},
        {"a stale path is not on the device", {2, "phone", "", Order::name}, {2}},
        {"any other storage filter keeps the device's", {0, "x", "", Order::name}, {4, 0, 2}},
        {"one project", {1, "all", "", Order::lastChange}, {0, 1}},
        {"a project gone", {9, "all", "", Order::name}, {}},
        {"a word of the name, any case", {0, "all", "LEVEL", Order::name}, {1, 5, 0}},
        {"parts of words", {0, "all", "vel 1", Order::name}, {0}},
        {"every word must match", {0, "all", "level riverside", Order::name}, {1, 0}},
        {"words in the name or the project", {0, "all", "harbour roof", Order::name}, {3}},
        {"the card's project of a drawing without one", {0, "all", "general", Order::name}, {4}},
        {"full case folding", {0, "all", "STRASSE", Order::name}, {2}},
        {"canonical equivalence", {0, "all", "e\xcc\x81lec", Order::name}, {2}},
        {"blank search and spaces around words",
         {0, "all", " \t\xe3\x80\x80", Order::name},
         {4, 1, 5, 0, 3, 2}},
        {"search within the filters", {2, "phone", "harbour", Order::name}, {2}},
        {"nothing matches", {0, "all", "basement", Order::name}, {}},
    };
    // Built once for all cases: a query gives back positions and leaves the list as it is.
    const std::vector<DrawingRecord> list = listForQueries();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(listedPositions(list, c.query), c.positions);
    }
}

// Both keys must survive the way to the screen and back, as the screen hands back a key and not
// the enum value.
TEST(DrawingListQuery, OrdersHaveKeysAndLabelsForTheScreen) {
    for (const ListOrder order : {ListOrder::name, ListOrder::lastChange}) {
        EXPECT_EQ(orderFromKey(orderKey(order)), order);
    }
    EXPECT_EQ(orderKey(ListOrder::lastChange), "lastChange");
    // Keys are matched exactly, capitals included, and an unknown one gives no order instead of a
    // default.
    EXPECT_EQ(orderFromKey("Name"), std::nullopt);
    EXPECT_EQ(orderMenuLabel(ListOrder::lastChange), "\u21C5 Last change \u25BC");
    EXPECT_EQ(orderMenuLabel(ListOrder::name), "\u21C5 Name \u25BC");
}

// Project id 0 stands for no filter. An id missing from the list gets the same label, so the menu
// never shows a blank name.
TEST(DashboardCards, ProjectMenuNamesTheSelectedProjectOrAllProjects) {
    const std::vector<Project> projects = {{1, "Riverside", 1}, {2, "Harbour", 1}};
    EXPECT_EQ(projectMenuLabel(projects, 2), "\U0001F4C1 Harbour \u25BC");
    EXPECT_EQ(projectMenuLabel(projects, 0), "\U0001F4C1 All Projects \u25BC");
    EXPECT_EQ(projectMenuLabel(projects, 7), "\U0001F4C1 All Projects \u25BC")
        << "a project gone after a sync";
}

}  // namespace
}  // namespace kestrin::state::dashboard
