// The app killed (SIGKILL) at random moments while it saves markups on the phone and while it
// downloads a large blueprint, a hundred times each: every next start reads a whole drawing
// list, the one from before the step or the one after it, and the phone holds either no
// blueprint file or the complete one.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>

#include <QProcess>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <tuple>

#include "../devserver/DevServerProcess.h"
#include "FaultSupport.h"
#include "SessionPhone.h"
#include "TestFiles.h"

namespace kestrin::testing {
namespace {

namespace fs = std::filesystem;

constexpr int kKills = 100;
// Of every hundred kills, those that land while the operation writes; the others come after its
// new list is in place.
constexpr int kKillsWhileWriting = 80;
constexpr int kMaxFurtherPolls = 10;
constexpr char kListFileName[] = "kestrin_drawings.sqlite";
// Sessions that end before their moment comes are started again, up to this many starts.
constexpr int kMaxStarts = 4 * kKills;
// Against a hung session, not a speed expectation.
constexpr int kPatienceMs = 120'000;
// How often a running session's written bytes are read.
constexpr std::chrono::microseconds kPollInterval{100};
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

// The bytes process `pid` has passed to write calls so far, to files, pipes and sockets alike
// (the system's count, which depends on the work done, not on its speed); none once it is gone.
std::optional<std::uint64_t> bytesWritten(pid_t pid) {
    std::ifstream io(fs::path("/proc") / std::to_string(pid) / "io");
    std::string key;
    std::uint64_t value = 0;
    while (io >> key >> value) {
        if (key == "wchar:") return value;
    }
    return std::nullopt;
}

// True when process `pid` has ended and waits to be reaped.
bool hasExited(pid_t pid) {
    std::ifstream stat(fs::path("/proc") / std::to_string(pid) / "stat");
    const std::string line((std::istreambuf_iterator<char>(stat)), {});
    const std::size_t name = line.rfind(')');
    return name == std::string::npos || line.compare(name, 3, ") Z") == 0;
}

// When a session is killed: once it has written `bytes`, also once the file of the drawing list
// has been written when `afterListReplaced`, and `furtherPolls` polls later.
struct KillMoment {
    std::uint64_t bytes = 0;
    bool afterListReplaced = false;
    int furtherPolls = 0;
};

// What tells one version of a file from the next: its inode (a file replaced), its size and
// its modification time (a database written in place).
using FileVersion = std::tuple<std::uintmax_t, std::intmax_t, std::intmax_t, long>;

std::optional<FileVersion> versionOf(const fs::path& file) {
    struct stat status {};
    if (::stat(file.c_str(), &status) != 0) return std::nullopt;
    return FileVersion(status.st_ino, status.st_size, status.st_mtim.tv_sec,
                       status.st_mtim.tv_nsec);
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

    // Starts `steps` and, unless the session ends first, stops it at `moment`, notes whether
    // it is writing a file of the phone, and kills it. None: it ended by itself.
    std::optional<bool> killAfter(const Steps& steps, const KillMoment& moment) const {
        const std::optional<fs::path> list = listFile();
        const std::optional<FileVersion> listBefore = list ? versionOf(*list) : std::nullopt;
        const std::unique_ptr<QProcess> session = phone_.process(steps);
        session->start();
        if (!session->waitForStarted(kPatienceMs)) {
            ADD_FAILURE() << "the session did not start";
            return std::nullopt;
        }
        const auto pid = static_cast<pid_t>(session->processId());
        const auto reached = [&] {
            const std::optional<std::uint64_t> written = bytesWritten(pid);
            if (!written || *written < moment.bytes) return false;
            return !moment.afterListReplaced || (list && versionOf(*list) != listBefore);
        };
        while (!reached()) {
            if (session->waitForFinished(0)) return std::nullopt;
            std::this_thread::sleep_for(kPollInterval);
        }
        for (int poll = 0; poll < moment.furtherPolls; ++poll) {
            if (session->waitForFinished(0)) return std::nullopt;
            std::this_thread::sleep_for(kPollInterval);
        }
        ::kill(pid, SIGSTOP);
        const bool exited = hasExited(pid);
        const bool writing = !exited && writesUnder(pid, phone_.dataDir());
        ::kill(pid, SIGKILL);
        session->waitForFinished(kPatienceMs);
        if (exited) return std::nullopt;
        return writing;
    }

    // The file that holds the phone's drawing list, once there is one.
    std::optional<fs::path> listFile() const {
        std::error_code error;
        for (const auto& entry : fs::recursive_directory_iterator(phone_.dataDir(), error)) {
            if (entry.path().filename() == kListFileName) return entry.path();
        }
        return std::nullopt;
    }

    // How many bytes a whole session writes: the least of three runs, so that every later run
    // reaches it. `prepare` runs before each.
    std::uint64_t bytesOfRun(const Steps& steps, const std::function<void()>& prepare) const {
        std::uint64_t least = std::numeric_limits<std::uint64_t>::max();
        for (int run = 0; run < 3; ++run) {
            prepare();
            const std::unique_ptr<QProcess> session = phone_.process(steps);
            session->start();
            if (!session->waitForStarted(kPatienceMs)) {
                ADD_FAILURE() << "the session did not start";
                return 0;
            }
            const auto pid = static_cast<pid_t>(session->processId());
            std::uint64_t most = 0;
            while (!session->waitForFinished(0)) {
                if (const auto written = bytesWritten(pid)) most = std::max(most, *written);
                std::this_thread::sleep_for(kPollInterval);
            }
            session->waitForFinished(kPatienceMs);
            EXPECT_EQ(session->exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(session->exitCode(), 0) << session->readAllStandardError().toStdString();
            least = std::min(least, most);
        }
        return least;
    }

    // Where the operation runs, in bytes the session has written: from what a session of the
    // start-up steps (`startUp`) alone writes to what a session that runs the operation after
    // them writes, its last writes and the end of the process included.
    void measureOperation(
        const Steps& startUp, const Steps& operation,
        const std::function<void()>& prepare = [] {}) {
        fromBytes_ = bytesOfRun(startUp, prepare);
        toBytes_ = std::max(bytesOfRun(operation, prepare), fromBytes_ + 1);
    }

    // The moment for start number `start`. Most starts take the next of equal slots of the
    // operation's writes, and a random point within it, so the kills cover the whole operation
    // evenly, its short writes included; the others come once the new list has replaced the
    // old one, a random while later, as the session ends.
    KillMoment killMoment(int start) {
        const int slot = start % kKills;
        std::uniform_real_distribution<double> within(0, 1);
        if (slot >= kKillsWhileWriting) {
            return {toBytes_, true, int(within(random_) * kMaxFurtherPolls)};
        }
        const double width = double(toBytes_ - fromBytes_) / kKillsWhileWriting;
        return {fromBytes_ + std::uint64_t((slot + within(random_)) * width), false, 0};
    }

    // Runs `steps` as start number `start`, killed at that start's moment. A kill is counted in
    // `tally`, with whether it came mid-write; false when the session ended first.
    bool killed(int start, const Steps& steps, KillTally& tally) {
        const std::optional<bool> writing = killAfter(steps, killMoment(start));
        if (!writing) return false;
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
        RecordProperty("operationFromBytes", std::to_string(fromBytes_));
        RecordProperty("operationToBytes", std::to_string(toBytes_));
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
    std::uint64_t fromBytes_ = 0;
    std::uint64_t toBytes_ = 1;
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
