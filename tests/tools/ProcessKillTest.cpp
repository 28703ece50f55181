// The app killed (SIGKILL) at random moments while it saves markups on the phone and while it
// downloads a large blueprint, a hundred times each: every next start reads a whole drawing
// list, the one from before the step or the one after it, and the phone holds either no
// blueprint file or the complete one.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>

#include <QElapsedTimer>
#include <QProcess>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>

#include "../devserver/DevServerProcess.h"
#include "FaultSupport.h"
#include "SessionPhone.h"
#include "TestFiles.h"

namespace kestrin::testing {
namespace {

namespace fs = std::filesystem;

constexpr int kKills = 100;
// Sessions that end before their moment comes are started again, up to this many starts.
constexpr int kMaxStarts = 4 * kKills;
// Against a hung session, not a speed expectation.
constexpr int kPatienceMs = 120'000;
constexpr std::size_t kBlueprintBytes = std::size_t(8) << 20;

// True when process `pid` holds a file under `folder` open for writing.
bool writesUnder(pid_t pid, const fs::path& folder) {
    const std::string prefix = fs::canonical(folder).string() + "/";
    const fs::path process = fs::path("/proc") / std::to_string(pid);
    std::error_code error;
    for (const auto& fd : fs::directory_iterator(process / "fd", error)) {
        std::error_code linkError;
        const std::string target = fs::read_symlink(fd.path(), linkError).string();
        if (linkError || target.compare(0, prefix.size(), prefix) != 0) continue;
        std::ifstream info(process / "fdinfo" / fd.path().filename());
        std::string key;
        std::string value;
        while (info >> key >> value) {
            if (key == "flags:" && (std::stoi(value, nullptr, 8) & O_ACCMODE) != O_RDONLY) {
                return true;
            }
        }
    }
    return false;
}

struct KillTally {
    int kills = 0;
    int midWrite = 0;  // the session had a file of the phone open for writing
    int oldList = 0;
    int newList = 0;
};

class ProcessKill : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server_.started()) << server_.startError().toStdString();
        RecordProperty("seed", std::to_string(seed_));
        // The seeded plan grown to several megabytes, so that its download takes a while;
        // whatever follows a PDF's end marker is ignored by readers.
        const fs::path plan = fs::path(server_.dataDir().toStdString()) / kLevel1PlanFile;
        blueprint_ = readFileBytes(plan) + "%";
        std::mt19937 bytes(7);
        while (blueprint_.size() < kBlueprintBytes) blueprint_ += char('A' + bytes() % 26);
        std::ofstream(plan, std::ios::binary | std::ios::trunc) << blueprint_;
    }

    Steps signIn() const { return demoSignIn(server_.baseUrl().toStdString()); }

    // Starts `steps` and, unless the session ends first, stops it after `delayMs`, notes
    // whether it is writing a file of the phone, and kills it. None: it ended by itself.
    std::optional<bool> killAfter(const Steps& steps, int delayMs) const {
        const std::unique_ptr<QProcess> session = phone_.process(steps);
        session->start();
        if (!session->waitForStarted(kPatienceMs)) {
            ADD_FAILURE() << "the session did not start";
            return std::nullopt;
        }
        if (session->waitForFinished(delayMs)) return std::nullopt;
        const auto pid = static_cast<pid_t>(session->processId());
        ::kill(pid, SIGSTOP);
        const bool writing = writesUnder(pid, phone_.dataDir());
        ::kill(pid, SIGKILL);
        session->waitForFinished(kPatienceMs);
        return writing;
    }

    // When a session reaches its points, in milliseconds from its start as killAfter counts
    // them: the arrival of each line it prints (one per `state` step), then its exit. The
    // middle of three runs, as the machine may be busy with other work. `prepare` runs before
    // each.
    std::vector<int> timedRun(const Steps& steps, const std::function<void()>& prepare) const {
        std::vector<std::vector<int>> runs;
        for (int run = 0; run < 3; ++run) {
            prepare();
            const std::unique_ptr<QProcess> session = phone_.process(steps);
            session->start();
            if (!session->waitForStarted(kPatienceMs)) {
                ADD_FAILURE() << "the session did not start";
                return {0};
            }
            QElapsedTimer clock;
            clock.start();
            std::vector<int> points;
            QByteArray lines;
            while (session->waitForReadyRead(kPatienceMs)) {
                lines += session->readAllStandardOutput();
                while (points.size() < std::size_t(lines.count('\n'))) {
                    points.push_back(int(clock.elapsed()));
                }
            }
            session->waitForFinished(kPatienceMs);
            points.push_back(int(clock.elapsed()));
            EXPECT_EQ(session->exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(session->exitCode(), 0) << session->readAllStandardError().toStdString();
            runs.push_back(std::move(points));
        }
        std::vector<int> middle;
        for (std::size_t point = 0; point < runs[0].size(); ++point) {
            std::vector<int> times;
            for (const auto& run : runs) times.push_back(run.at(std::min(point, run.size() - 1)));
            std::sort(times.begin(), times.end());
            middle.push_back(times[1]);
        }
        return middle;
    }

    // When the operation runs, in milliseconds from a session's start: from the end of the
    // start-up steps (`startUp`) to the exit of a session that runs the operation after them,
    // so kills also land while a finished write is closed and the process ends. A session
    // exits some time after its last step, long in instrumented builds: that time, from a last
    // state line to the exit, is taken off the exit of a start-up-only session.
    void measureOperation(
        const Steps& startUp, const Steps& operation,
        const std::function<void()>& prepare = [] {}) {
        const int startUpExit = timedRun(startUp, prepare).back();
        const std::vector<int> printed = timedRun(join({startUp, {"state"}}), prepare);
        const int exiting = printed.at(1) - printed.at(0);
        fromMs_ = std::max(0, startUpExit - exiting);
        toMs_ = std::max(timedRun(operation, prepare).back(), fromMs_ + 1);
        RecordProperty("exitingMs", exiting);
    }

    // The moment for start number `start`: each start takes the next of a hundred equal slots
    // of the operation, and a random moment within it, so the kills cover the whole operation
    // evenly, its short write included.
    int killMomentMs(int start) {
        const double slot = double(toMs_ - fromMs_) / kKills;
        const double within = std::uniform_real_distribution<double>(0, 1)(random_);
        return int(pace_ * (fromMs_ + ((start % kKills) + within) * slot));
    }

    // Runs `steps` as start number `start`, killed at that start's moment. A kill is counted in
    // `tally`, with whether it came mid-write; false when the session ended first. Then the
    // machine runs faster than when the operation was timed (other tests finished), so later
    // moments come earlier.
    bool killed(int start, const Steps& steps, KillTally& tally) {
        const std::optional<bool> writing = killAfter(steps, killMomentMs(start));
        if (!writing) {
            pace_ = std::max(0.2, pace_ * 0.9);
            return false;
        }
        ++tally.kills;
        tally.midWrite += *writing ? 1 : 0;
        return true;
    }

    // The drawing list that the next start of the app reads.
    std::vector<DrawingRecord> listOnRestart() const {
        return drawingListOf(sessionStates(phone_, {"state"}).at(0));
    }

    void record(const KillTally& tally) {
        RecordProperty("kills", tally.kills);
        RecordProperty("killsMidWrite", tally.midWrite);
        RecordProperty("oldLists", tally.oldList);
        RecordProperty("newLists", tally.newList);
        RecordProperty("operationFromMs", fromMs_);
        RecordProperty("operationToMs", toMs_);
        EXPECT_EQ(tally.kills, kKills);
        // Without a kill in the middle of a write the test would have proved nothing.
        EXPECT_GT(tally.midWrite, 0);
    }

    DevServerProcess server_{{"--seed", "demo"}};
    ScratchDir platformHome_;
    SessionPhone phone_{platformHome_.path(), SessionPhone::DataDirVia::option};
    std::string blueprint_;
    const unsigned seed_ = std::random_device{}();
    std::mt19937 random_{seed_};
    int fromMs_ = 0;
    int toMs_ = 1;
    double pace_ = 1.0;
};

TEST_F(ProcessKill, AKilledDownloadLeavesTheOldOrTheNewListAndNoPartialBlueprint) {
    SCOPED_TRACE("seed " + std::to_string(seed_));
    // Signed out after the first sync. The server hands blueprints to a signed-in session only,
    // and these phones keep no remember token (no credential store), so every start signs in
    // and then downloads.
    sessionStates(phone_, join({signIn(), {"logout"}}));
    const Steps signInAndOpen = join({signIn(), {"open", kLevel1Plan}});
    const std::vector<DrawingRecord> before = listOnRestart();
    const ScratchDir saved;
    const fs::path snapshot = saved.path() / "phone";
    fs::copy(phone_.dataDir(), snapshot, fs::copy_options::recursive);
    const auto restore = [&] {
        fs::remove_all(phone_.dataDir());
        fs::copy(snapshot, phone_.dataDir(), fs::copy_options::recursive);
    };

    // The kills cover the download: the window opens once the sign-in and its list sync are
    // done, as a session that only signs in exits then.
    measureOperation(signIn(), signInAndOpen, restore);
    const std::vector<DrawingRecord> opened = listOnRestart();
    ASSERT_EQ(blueprintFiles(phone_).size(), 1u);
    ASSERT_EQ(blueprintFiles(phone_).begin()->second, blueprint_);

    KillTally tally;
    for (int start = 0; tally.kills < kKills && start < kMaxStarts; ++start) {
        restore();
        if (!killed(start, signInAndOpen, tally)) continue;

        const std::vector<DrawingRecord> list = listOnRestart();
        const auto files = blueprintFiles(phone_);
        for (const auto& [name, bytes] : files) {
            ASSERT_TRUE(bytes == blueprint_)
                << name << " holds " << bytes.size() << " of " << blueprint_.size()
                << " bytes after kill " << tally.kills;
        }
        if (list == before) {
            ++tally.oldList;
            continue;
        }
        // The new list names the file this start wrote, under this start's time.
        std::vector<DrawingRecord> expected = opened;
        std::optional<std::string> file;
        for (const DrawingRecord& drawing : list) {
            if (drawing.localId == kLevel1Plan) file = drawing.localFilePath;
        }
        for (DrawingRecord& drawing : expected) {
            if (drawing.localId == kLevel1Plan) drawing.localFilePath = file;
        }
        ASSERT_TRUE(list == expected)
            << "neither the old nor the new list after kill " << tally.kills;
        ASSERT_TRUE(file && files.count(fs::path(*file).filename().string()))
            << "the list names a blueprint file that is not there, after kill " << tally.kills;
        ++tally.newList;
    }
    record(tally);
}

TEST_F(ProcessKill, AKilledPhoneSaveLeavesTheOldOrTheNewListAndTheBlueprint) {
    SCOPED_TRACE("seed " + std::to_string(seed_));
    // Another drawing carries a busy sheet's markups, so the manifest that every save rewrites
    // is large while the saves themselves are small: the write is a fair part of the save.
    sessionStates(phone_, join({signIn(),
                                {"open", "srv_2", "save-phone",
                                 phone_.document("busy.json", manyPins(5000, "Busy")), "open",
                                 kLevel1Plan, "logout"}}));
    const auto files = blueprintFiles(phone_);
    ASSERT_EQ(files.size(), 2u);
    // Two documents saved in turn, so that every start changes the list.
    const std::string documents[] = {phone_.document("a.json", manyPins(3, "A")),
                                     phone_.document("b.json", manyPins(3, "B"))};
    const auto save = [&](int which) -> Steps {
        return {"open", kLevel1Plan, "save-phone", documents[which]};
    };
    std::vector<DrawingRecord> lists[2];
    lists[1] = drawingListOf(sessionStates(phone_, join({save(1), {"state"}})).at(0));
    measureOperation({"open", kLevel1Plan}, save(0));
    lists[0] = listOnRestart();
    ASSERT_FALSE(lists[0] == lists[1]);

    KillTally tally;
    std::vector<DrawingRecord> current = lists[0];
    for (int start = 0; tally.kills < kKills && start < kMaxStarts; ++start) {
        const int next = current == lists[0] ? 1 : 0;
        if (!killed(start, save(next), tally)) {
            current = lists[next];
            continue;
        }

        const std::vector<DrawingRecord> list = listOnRestart();
        ASSERT_TRUE(list == current || list == lists[next])
            << "neither the old nor the new list after kill " << tally.kills;
        ++(list == current ? tally.oldList : tally.newList);
        current = list;
        ASSERT_TRUE(blueprintFiles(phone_) == files)
            << "the blueprint changed, kill " << tally.kills;
    }
    record(tally);
}

}  // namespace
}  // namespace kestrin::testing
