// Test entry for the server client and the application state: a Qt event loop (replies,
// timers, the scripted server) without a display, then the tests. The process-wide client
// keeps its data in a temporary folder, and the session bus points at a socket that does not
// exist, so no test reaches the user's own settings or credential service.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>

int main(int argc, char** argv) {
    QTemporaryDir data;
    qputenv("KESTRIN_DATA_DIR", data.path().toUtf8());
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + data.filePath("no-bus").toUtf8());
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
