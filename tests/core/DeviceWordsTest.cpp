// How the texts name the device the app runs on: the words of each platform in every text
// that speaks of the device, and this build's own.
#include <gtest/gtest.h>

#include <string>

#include "editor/ChromeLabels.h"
#include "model/DeviceWord.h"
#include "state/DashboardCards.h"
#include "state/StatusTexts.h"

namespace kestrin {
namespace {

namespace status = state::status;
namespace dashboard = state::dashboard;

// Runs each text that speaks of the device through a table with one row per platform, then checks
// the same functions without a platform argument. Each row holds the full expected sentences, and
// the loop passes the row's platform to the status and dashboard functions. The second test ties
// the default to the platform this build reports. Whoever changes the wording of a platform has to
// change its row here as well.
TEST(DeviceWords, EveryTextNamesTheDeviceAsItsPlatformDoes) {
    struct Row {
        Platform platform;
        std::string savedOffline;
        std::string savedLocal;
        std::string notSaved;
        std::string offlineMode;
        std::string imported;
        std::string deferred;
        std::string filter;
        std::string hint;
    };
    // The wording differs by more than one noun. The desktop row says Click where the phones say
    // Tap, and iPhone stands without "this" where the others have it. The two phone platforms
    // share one emoji in the filter label, and the desktop has its own.
    const Row rows[] = {
        {Platform::desktop, "Saved on this computer (Offline-ready).",
         "Saved on this computer (Offline / Local blueprint).",
         "Not saved on this computer: the computer's storage is full or unavailable.",
         "Working in Offline Mode (Computer Storage).", "Imported \"plan\" onto this computer.",
         "Saved on this computer. Cloud sync deferred: timeout",
         "\U0001F4BB Saved on this computer",
         "Click '\U0001F504 Sync' to load project blueprints or '\u2795 Import' to open a "
         "PDF/Image from your computer."},
        {Platform::iOS, "Saved on iPhone (Offline-ready).",
         "Saved on iPhone (Offline / Local blueprint).",
         "Not saved on iPhone: the iPhone's storage is full or unavailable.",
         "Working in Offline Mode (iPhone Storage).", "Imported \"plan\" onto iPhone.",
         "Saved on iPhone. Cloud sync deferred: timeout", "\U0001F4F1 Saved on iPhone",
         "Tap '\U0001F504 Sync' to load project blueprints or '\u2795 Import' to open a "
         "PDF/Image from your iPhone."},
        {Platform::android, "Saved on this phone (Offline-ready).",
         "Saved on this phone (Offline / Local blueprint).",
         "Not saved on this phone: the phone's storage is full or unavailable.",
         "Working in Offline Mode (Phone Storage).", "Imported \"plan\" onto this phone.",
         "Saved on this phone. Cloud sync deferred: timeout", "\U0001F4F1 Saved on this phone",
         "Tap '\U0001F504 Sync' to load project blueprints or '\u2795 Import' to open a "
         "PDF/Image from your phone."},
    };
    for (const Row& row : rows) {
        // The device word labels a failure with its platform, since the comparisons below look
        // alike for every row.
        SCOPED_TRACE(std::string(deviceWords(row.platform).device));
        EXPECT_EQ(status::savedOnDevice(row.platform), row.savedOffline);
        EXPECT_EQ(status::savedOnDeviceOnly(row.platform), row.savedLocal);
        EXPECT_EQ(status::notSavedOnDevice(row.platform), row.notSaved);
        EXPECT_EQ(status::offlineModeEntered(row.platform), row.offlineMode);
        // The drawing's name and the reason for the delay are passed in, and they must appear
        // unchanged inside the platform's sentence.
        EXPECT_EQ(status::importSucceeded("plan", row.platform), row.imported);
        EXPECT_EQ(status::cloudSaveDeferred("timeout", row.platform), row.deferred);
        EXPECT_EQ(dashboard::deviceFilterLabel(row.platform), row.filter);
        EXPECT_EQ(dashboard::emptyListHint(row.platform), row.hint);
    }
}

TEST(DeviceWords, ThisBuildRunsOnADesktopAndCallsItThisComputer) {
    // This expectation ties the test to desktop builds. The calls below leave out the platform and
    // must give the same words as the desktop row above.
    EXPECT_EQ(buildPlatform(), Platform::desktop);
    EXPECT_EQ(status::savedOnDevice(), "Saved on this computer (Offline-ready).");
    EXPECT_EQ(status::importSucceeded("plan"), "Imported \"plan\" onto this computer.");
    EXPECT_EQ(dashboard::deviceFilterLabel(), "\U0001F4BB Saved on this computer");
    // The editor's label takes no platform here, and it is the short form without the
    // "(Offline-ready)" ending.
    EXPECT_EQ(editor::saveStateLabel(editor::SaveState::onDevice), "Saved on this computer");
}

}  // namespace
}  // namespace kestrin
