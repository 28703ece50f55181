// Two `kestrin session` processes on one data folder at once, as the app and the tool (or two
// starts of the app) may be: neither loses what the other imported.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QProcess>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "SessionPhone.h"
#include "TestFiles.h"

namespace kestrin::testing {
namespace {

namespace fs = std::filesystem;

constexpr int kImportsEach = 10;
constexpr int kSessionTimeoutMs = 180'000;

TEST(SessionSharedData, TwoProcessesImportingAtOnceKeepEveryRecord) {
    const ScratchDir home;
    const ScratchDir picked;
    const SessionPhone phone(home.path(), SessionPhone::DataDirVia::option);
    const std::string plan = readFileBytes(fixturesDir() / "replay" / "plan.pdf");

    // Each process imports plan-1.pdf ... plan-10.pdf from a folder of its own: the same
    // names, in the same seconds, each file's bytes its own.
    std::set<std::string> picks;  // the bytes of every picked file
    std::vector<Steps> steps(2, Steps{"offline"});
    for (int p = 0; p < 2; ++p) {
        const std::string folder = std::to_string(p);
        fs::create_directories(picked.path() / folder);
        for (int i = 1; i <= kImportsEach; ++i) {
            const std::string bytes =
                plan + "\n% process " + folder + ", file " + std::to_string(i) + "\n";
            const fs::path file =
                picked.write(folder + "/plan-" + std::to_string(i) + ".pdf", bytes);
            picks.insert(bytes);
            steps[p].insert(steps[p].end(), {"import", file.string(), "0", "General"});
        }
        steps[p].push_back("state");
    }
    std::vector<std::unique_ptr<QProcess>> sessions;
    for (const Steps& s : steps) sessions.push_back(phone.process(s));
    for (auto& session : sessions) session->start();
    for (std::size_t p = 0; p < sessions.size(); ++p) {
        ASSERT_TRUE(sessions[p]->waitForFinished(kSessionTimeoutMs));
        const SessionRun run = SessionPhone::collect(*sessions[p], steps[p]);
        ASSERT_TRUE(run.ok()) << run.describe();
        EXPECT_THAT(statusLineOf(run.states[0]), ::testing::StartsWith("Imported \"plan-"));
    }

    // A later start finds all twenty, each with a local id and a blueprint file of its own
    // holding the bytes that were picked.
    const std::vector<DrawingRecord> listed =
        drawingListOf(sessionStates(phone, {"offline", "state"}).at(0));
    EXPECT_EQ(listed.size(), 2u * kImportsEach);
    std::set<std::string> localIds;
    std::set<std::string> found;
    for (const DrawingRecord& drawing : listed) {
        localIds.insert(drawing.localId);
        ASSERT_TRUE(drawing.localFilePath);
        const std::string bytes = readFileBytes(*drawing.localFilePath);
        ASSERT_EQ(picks.count(bytes), 1u) << *drawing.localFilePath << " holds no picked file";
        found.insert(bytes);
    }
    EXPECT_EQ(localIds.size(), listed.size());
    EXPECT_EQ(found.size(), listed.size());
}

}  // namespace
}  // namespace kestrin::testing
