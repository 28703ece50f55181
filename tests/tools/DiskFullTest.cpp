// A full disk under the phone's data folder and under the export folder: a save on the phone,
// a blueprint download and an export each fail with a clear status, and the manifest, the
// blueprint files and the previous export stay as they were.
//
// The folder gets a small tmpfs of its own, filled up to the mark each case sets. Where the
// machine refuses the mount (a container without the privilege), a limit on the size of every
// file the tool writes (RLIMIT_FSIZE, set in the child) stands in for it: writes then stop
// short at the limit and fail after it, as they do on a disk that fills up.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/statvfs.h>

#include <locale.h>
#include <QProcess>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "../devserver/DevServerProcess.h"
#include "FaultSupport.h"
#include "SessionPhone.h"
#include "TestFiles.h"
#include "ToolRunner.h"

namespace kestrin::testing {
namespace {

namespace fs = std::filesystem;

constexpr int kPatienceMs = 120'000;
constexpr std::uintmax_t kDiskBytes = std::uintmax_t(16) << 20;

// Cases of "full": nothing left at all, or some room but less than the write needs.
struct Fullness {
    const char* name;
    std::uintmax_t freeBytes;
};
constexpr Fullness kFullnesses[] = {{"no byte left", 0}, {"64 KiB left", 64 * 1024}};

class FullDisk {
public:
    FullDisk(fs::path folder, std::uintmax_t bytes) : folder_(std::move(folder)) {
        const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
        mounted_ =
            ::mount("tmpfs", folder_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0;
    }
    ~FullDisk() {
        if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

    bool mounted() const { return mounted_; }
    // What the system says when a write does not fit: in English, or in the language of the
    // environment's locale, depending on whether the reporting code adopted that locale.
    std::vector<std::string> refusals() const {
        const int code = mounted_ ? ENOSPC : EFBIG;
        std::vector<std::string> texts{std::strerror(code)};
        for (const char* name : {"", "C"}) {
            if (const locale_t locale = ::newlocale(LC_ALL_MASK, name, nullptr)) {
                texts.emplace_back(::strerror_l(code, locale));
                ::freelocale(locale);
            }
        }
        return texts;
    }

    // From now on only `bytes` more fit: the file system is filled up to that, or every file
    // a tool writes is limited to that size.
    void leaveFree(std::uintmax_t bytes) {
        freeUp();
        if (!mounted_) {
            fileLimit_ = rlim_t(bytes);
            return;
        }
        struct statvfs disk {};
        ASSERT_EQ(::statvfs(folder_.c_str(), &disk), 0);
        const std::uintmax_t available = std::uintmax_t(disk.f_bavail) * disk.f_frsize;
        ASSERT_GE(available, bytes);
        std::ofstream filler(fillerFile(), std::ios::binary);
        const std::string block(64 * 1024, '\0');
        for (std::uintmax_t left = available - bytes; left > 0;) {
            const std::uintmax_t size = std::min<std::uintmax_t>(left, block.size());
            filler.write(block.data(), std::streamsize(size));
            left -= size;
        }
        filler.close();
        ASSERT_TRUE(filler) << "cannot fill " << folder_;
    }

    void freeUp() {
        fileLimit_.reset();
        std::error_code ignored;
        fs::remove(fillerFile(), ignored);
    }

    // Prepares a tool's process, before it starts, for the disk as it is now.
    void apply(QProcess& process) const {
        if (!fileLimit_) return;
        const rlim_t limit = *fileLimit_;
        process.setChildProcessModifier([limit] {
            // A write past the limit must fail with EFBIG, not end the process.
            ::signal(SIGXFSZ, SIG_IGN);
            const rlimit lowered{limit, limit};
            ::setrlimit(RLIMIT_FSIZE, &lowered);
        });
    }

private:
    fs::path fillerFile() const { return folder_ / "filler"; }

    fs::path folder_;
    bool mounted_ = false;
    std::optional<rlim_t> fileLimit_;
};

class DiskFull : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server_.started()) << server_.startError().toStdString();
        RecordProperty("disk", disk_.mounted() ? "tmpfs" : "file size limit");
    }

    Steps signIn() const { return demoSignIn(server_.baseUrl().toStdString()); }

    SessionRun sessionOnFullDisk(const Steps& steps) const {
        const std::unique_ptr<QProcess> session = phone_.process(steps);
        disk_.apply(*session);
        session->start();
        if (!session->waitForFinished(kPatienceMs)) session->kill();
        session->waitForFinished();
        return SessionPhone::collect(*session, steps);
    }

    fs::path serverFile(const std::string& name) const {
        return fs::path(server_.dataDir().toStdString()) / name;
    }

    DevServerProcess server_{{"--seed", "demo"}};
    ScratchDir platformHome_;
    SessionPhone phone_{platformHome_.path(), SessionPhone::DataDirVia::option};
    // Declared after the phone: unmounted before the phone's folder is removed.
    FullDisk disk_{phone_.dataDir(), kDiskBytes};
};

TEST_F(DiskFull, APhoneSaveThatCannotBeWrittenSaysSoAndKeepsTheSavedMarkups) {
    const PageMap saved = manyPins(5, "Socket");
    const Json before =
        sessionStates(phone_, join({signIn(),
                                    {"open", kLevel1Plan, "save-phone",
                                     phone_.document("saved.json", saved), "state"}}))
            .at(0);
    const auto files = blueprintFiles(phone_);
    ASSERT_EQ(files.size(), 1u);
    // Far larger than the room left, so the manifest cannot be written whole.
    const PageMap bigger = manyPins(3000, "Detector");
    const std::string document = phone_.document("bigger.json", bigger);

    for (const Fullness& full : kFullnesses) {
        SCOPED_TRACE(full.name);
        disk_.leaveFree(full.freeBytes);
        const SessionRun failed =
            sessionOnFullDisk({"open", kLevel1Plan, "save-phone", document, "state"});
        disk_.freeUp();
        ASSERT_TRUE(failed.ok()) << failed.describe();
        EXPECT_EQ(statusLineOf(failed.states[0]),
                  "Not saved on this computer: the computer's storage is full or unavailable.");

        const Json relaunched = sessionStates(phone_, {"state"}).at(0);
        EXPECT_EQ(drawingListOf(relaunched), drawingListOf(before));
        EXPECT_EQ(canonicalMarkups(listedDrawing(relaunched, kLevel1Plan).annotationsData),
                  canonicalMarkups(saved));
        EXPECT_EQ(blueprintFiles(phone_), files);
    }

    // With room again the same save goes through.
    const Json resaved =
        sessionStates(phone_, {"open", kLevel1Plan, "save-phone", document, "state"}).at(0);
    EXPECT_EQ(statusLineOf(resaved), "Saved on this computer (Offline-ready).");
    const Json relaunched = sessionStates(phone_, {"state"}).at(0);
    EXPECT_EQ(canonicalMarkups(listedDrawing(relaunched, kLevel1Plan).annotationsData),
              canonicalMarkups(bigger));
}

TEST_F(DiskFull, ADownloadOntoAFullDiskFailsAndLeavesNoFile) {
    const std::string blueprint = readFileBytes(serverFile(kLevel1PlanFile));
    ASSERT_GT(blueprint.size(), kFullnesses[1].freeBytes / 2);
    const Json before = sessionStates(phone_, join({signIn(), {"state"}})).at(0);

    for (const Fullness& full : kFullnesses) {
        SCOPED_TRACE(full.name);
        // Less room than the blueprint needs, whatever the case leaves.
        disk_.leaveFree(std::min<std::uintmax_t>(full.freeBytes, blueprint.size() / 2));
        // The server hands blueprints to a signed-in session only, and this phone keeps no
        // remember token (no credential store): each start signs in first.
        const SessionRun failed =
            sessionOnFullDisk(join({signIn(), {"open", kLevel1Plan, "state"}}));
        disk_.freeUp();
        ASSERT_TRUE(failed.ok()) << failed.describe();
        const Json& after = failed.states[0];
        // The system's refusal, or the app's own when it sees beforehand that there is no room.
        std::vector<std::string> refusals = disk_.refusals();
        refusals.push_back("Not enough free space for the blueprint.");
        const std::string_view refusedText = "Download of “Level 1 plan” failed: ";
        EXPECT_THAT(refusals, ::testing::Contains(statusLineOf(after).substr(refusedText.size())))
            << statusLineOf(after);
        EXPECT_TRUE(statusLineOf(after).starts_with(refusedText));
        EXPECT_EQ(after.at("isLoading"), false);
        EXPECT_EQ(after.at("activeDrawing"), nullptr);
        EXPECT_EQ(drawingListOf(after), drawingListOf(before));
        EXPECT_TRUE(blueprintFiles(phone_).empty());
        EXPECT_EQ(drawingListOf(sessionStates(phone_, {"state"}).at(0)), drawingListOf(before));
    }

    const Json opened =
        sessionStates(phone_, join({signIn(), {"open", kLevel1Plan, "state"}})).at(0);
    const DrawingRecord downloaded = listedDrawing(opened, kLevel1Plan);
    EXPECT_EQ(downloaded.syncState, StorageSyncState::downloaded);
    ASSERT_TRUE(downloaded.localFilePath);
    EXPECT_EQ(readFileBytes(*downloaded.localFilePath), blueprint);
}

TEST_F(DiskFull, AnExportOntoAFullDiskFailsAndKeepsThePreviousExport) {
    const fs::path out = phone_.dataDir() / "exports";
    fs::create_directories(out);
    const fs::path blueprint = serverFile(kLevel1PlanFile);
    const auto exportWith = [&](const PageMap& pages, bool raster = false) {
        const std::string document = phone_.document("export.json", pages);
        QProcess tool;
        disk_.apply(tool);
        QStringList arguments{"export",        QString::fromStdString(blueprint.string()),
                              "--annotations", QString::fromStdString(document),
                              "--name",        "Level 1",
                              "--output-dir",  QString::fromStdString(out.string())};
        if (raster) arguments << "--raster";
        tool.start(QStringLiteral(KESTRIN_TOOL_PATH), arguments);
        tool.closeWriteChannel();
        if (!tool.waitForFinished(kPatienceMs)) tool.kill();
        tool.waitForFinished();
        ToolRun run;
        run.exitCode = tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
        run.out = tool.readAllStandardOutput().toStdString();
        run.err = tool.readAllStandardError().toStdString();
        return run;
    };
    const fs::path exported = out / "Level 1_Annotated.pdf";
    const ToolRun first = exportWith(manyPins(5, "Socket"));
    ASSERT_EQ(first.exitCode, 0) << first.err;
    ASSERT_EQ(first.out, exported.string() + "\n");
    const std::string previous = readFileBytes(exported);

    // The vector export is the blueprint's own 40 KB and a few more: less room than that.
    constexpr Fullness kExportRooms[] = {{"no byte left", 0}, {"16 KiB left", 16 * 1024}};
    for (const bool raster : {false, true}) {
        for (const Fullness& full : kExportRooms) {
            SCOPED_TRACE(std::string(full.name) + (raster ? ", raster" : ", vector"));
            disk_.leaveFree(full.freeBytes);
            const ToolRun failed = exportWith(manyPins(40, "Detector"), raster);
            disk_.freeUp();
            EXPECT_EQ(failed.exitCode, 1);
            EXPECT_EQ(failed.out, "");
            const std::string prefix = "kestrin export: cannot write " + exported.string() + ": ";
            ASSERT_TRUE(failed.err.starts_with(prefix) && failed.err.ends_with("\n")) << failed.err;
            EXPECT_THAT(disk_.refusals(),
                        ::testing::Contains(failed.err.substr(
                            prefix.size(), failed.err.size() - prefix.size() - 1)));
            EXPECT_TRUE(readFileBytes(exported) == previous) << "the previous export was damaged";
        }
    }
    EXPECT_EQ(exportWith(manyPins(40, "Detector")).exitCode, 0);
}

}  // namespace
}  // namespace kestrin::testing
