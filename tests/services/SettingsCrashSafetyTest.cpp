// A process killed at a random moment while it saves the drawings manifest leaves the old or
// the new manifest behind, never a damaged one, and never a lock that stops the next writer.
#include <gtest/gtest.h>

#include <signal.h>
#include <QDir>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <random>

#include "ManifestWriterManifests.h"
#include "MemorySecureStore.h"
#include "services/storage/AppPaths.h"
#include "services/storage/DeviceStorage.h"
#include "services/storage/SettingsStore.h"

namespace kestrin::services {
namespace {

constexpr int kills = 40;
// Bounds against a hung writer, not speed expectations.
constexpr int writerPatienceMs = 120000;

struct WriterRound {
    int lastSaved = -1;    // the newest generation the writer confirmed, -1 for none
    int lastStarted = -1;  // the newest generation it began to save
};

// Reads the writer's report lines until `stop` says enough; false when it died or hung first.
template <class Stop>
bool readUntil(QProcess& writer, WriterRound& round, Stop stop) {
    while (!stop(round)) {
        if (!writer.canReadLine() && !writer.waitForReadyRead(writerPatienceMs)) return false;
        while (writer.canReadLine()) {
            const QByteArray line = writer.readLine().trimmed();
            const auto space = line.indexOf(' ');
            const int generation = space < 0 ? -1 : line.mid(space + 1).toInt();
            if (line.startsWith("saving ")) round.lastStarted = generation;
            if (line.startsWith("saved ")) round.lastSaved = generation;
            if (line.startsWith("failed ")) return false;
        }
    }
    return true;
}

TEST(SettingsCrashSafety, AKilledWriterLeavesTheOldOrTheNewManifest) {
    QTemporaryDir dir;
    const AppPaths paths = AppPaths::under(dir.path());
    const QString lockFile = paths.settingsFile() + ".lock";
    const unsigned seed = std::random_device{}();
    RecordProperty("seed", std::to_string(seed));
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> pauseMs(0, 400);

    int newestConfirmed = -1;
    int nextGeneration = 0;
    int killsWhileSaving = 0;
    int staleLocks = 0;
    for (int kill = 0; kill < kills; ++kill) {
        QProcess writer;
        writer.setProgram(QStringLiteral(MANIFEST_WRITER_HELPER));
        writer.setArguments({dir.path(), QString::number(nextGeneration)});
        writer.start();
        ASSERT_TRUE(writer.waitForStarted(writerPatienceMs));

        // Each round first proves that the writer got past whatever the last kill left behind.
        // The pause starts once the next save has begun: building a manifest can take longer
        // than saving it (much longer in an instrumented build), and a pause counted from the
        // last "saved" would then always end before the next save.
        WriterRound round;
        ASSERT_TRUE(readUntil(
            writer, round,
            [](const WriterRound& r) { return r.lastSaved >= 0 && r.lastStarted > r.lastSaved; }))
            << "the writer made no save after kill " << kill << ": "
            << writer.readAllStandardError().toStdString();
        QThread::msleep(static_cast<unsigned long>(pauseMs(random)));
        ::kill(static_cast<pid_t>(writer.processId()), SIGKILL);
        ASSERT_TRUE(writer.waitForFinished(writerPatienceMs));
        readUntil(writer, round, [&](const WriterRound&) { return !writer.canReadLine(); });
        if (round.lastStarted > round.lastSaved) ++killsWhileSaving;
        newestConfirmed = round.lastSaved;

        if (QFile::exists(lockFile)) {
            ++staleLocks;
            QLockFile lock(lockFile);
            ASSERT_TRUE(lock.tryLock(writerPatienceMs)) << "a dead writer's lock blocks writers";
            lock.unlock();
        }

        DeviceStorage reader(paths, AppDefaults{}, std::make_shared<MemorySecureStore>());
        const auto manifest = reader.loadLocalDrawingsManifest();
        const auto generation = testing::generationOf(manifest);
        ASSERT_TRUE(generation.has_value()) << "damaged or missing manifest after kill " << kill;
        ASSERT_TRUE(*generation == newestConfirmed || *generation == newestConfirmed + 1)
            << "generation " << *generation << " read back, " << newestConfirmed
            << " was the last confirmed";
        ASSERT_TRUE(manifest == testing::generatedManifest(*generation))
            << "generation " << *generation << " differs from what was written";
        nextGeneration = *generation + 1;
    }
    RecordProperty("killsWhileSaving", killsWhileSaving);
    RecordProperty("staleLocks", staleLocks);
    // The writer does nothing but save, so kills land mid-save; without any such kill the
    // test would have proved nothing.
    EXPECT_GT(killsWhileSaving, 0);

    // Interrupted saves may leave their temporary files beside the settings file; they never
    // take the settings file's place.
    const QStringList leftovers =
        QDir(dir.path()).entryList({"settings.ini.*"}, QDir::Files | QDir::Hidden);
    RecordProperty("leftoverFiles", static_cast<int>(leftovers.size()));
    SettingsStore settings(paths.settingsFile());
    EXPECT_TRUE(settings.setText("kestrin_saved_email", "after@crashes"));
}

}  // namespace
}  // namespace kestrin::services
