// Test entry for the device storage: a Qt core application (the credential service answers
// through its event loop), then the tests. Built with KESTRIN_TEST_WITHOUT_SECURE_SERVICE, the
// session bus address points at a socket that does not exist, so the platform's credential
// service is unreachable for the whole run.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>

int main(int argc, char** argv) {
#ifdef KESTRIN_TEST_WITHOUT_SECURE_SERVICE
    QTemporaryDir noBus;
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + noBus.filePath("no-bus").toUtf8());
#endif
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
