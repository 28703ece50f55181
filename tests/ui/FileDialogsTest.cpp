// The file dialogs open where the engineer's files are: "Save a Copy…" of an export is a save
// dialog in the documents folder (the home folder when there is none) with the export's name
// filled in, and the import dialog opens in the home folder, then in the folder the last
// import came from while it exists, never in the program's working folder. The tests give the
// app a home folder of their own.
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "EditorScreenBase.h"
#include "TestFiles.h"

namespace kestrin::ui::testing {
namespace {

// Sets an environment variable for the life of the object.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const QByteArray& value)
        : name_(name), had_(qEnvironmentVariableIsSet(name)), before_(qgetenv(name)) {
        qputenv(name, value);
    }
    ~ScopedVariable() {
        if (had_) {
            qputenv(name_, before_);
        } else {
            qunsetenv(name_);
        }
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const char* name_;
    bool had_;
    QByteArray before_;
};

class FileDialogs : public EditorScreenBase {
protected:
    void launchOffline() {
        launch();
        ASSERT_TRUE(waitForScreen("loginView"));
        ASSERT_TRUE(click("workOfflineButton"));
        ASSERT_TRUE(waitForScreen("dashboardView"));
    }
    // A file of that name in `folder`, so a dialog open there lists it.
    static void placeFile(const QString& folder, const QString& name) {
        QFile file(QDir(folder).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // Whether a visible item anywhere in the window (popups included) shows `text`, and, when
    // `buttonsOnly`, is a button.
    bool shows(const QString& text, bool buttonsOnly = false) const {
        return shows(window->contentItem(), text, buttonsOnly);
    }
    static bool shows(QQuickItem* from, const QString& text, bool buttonsOnly) {
        if (!from || !from->isVisible()) return false;
        if (from->property("text").toString() == text &&
            (!buttonsOnly || from->inherits("QQuickAbstractButton"))) {
            return true;
        }
        for (QQuickItem* child : from->childItems()) {
            if (shows(child, text, buttonsOnly)) return true;
        }
        return false;
    }
    // Opens the import dialog, waits until it lists `expectedFile`, and closes it; returns the
    // folder it opened in.
    QUrl importDialogFolder(const QString& expectedFile) {
        QObject* dialog = object("importDialog");
        if (!dialog || !click("importButton")) return {};
        EXPECT_TRUE(waitFor([&] { return shows(expectedFile); }, 5000)) << "not listed";
        const QUrl folder = dialog->property("currentFolder").toUrl();
        QMetaObject::invokeMethod(dialog, "reject");
        waitFor([&] { return !dialog->property("visible").toBool(); }, 3000);
        return folder;
    }

    QTemporaryDir home;
    ScopedVariable homeVariable{"HOME", home.path().toUtf8()};
    ScopedVariable configVariable{"XDG_CONFIG_HOME", (home.path() + "/.config").toUtf8()};
};

TEST_F(FileDialogs, SaveACopyIsASaveDialogInDocumentsWithTheExportsNameFilledIn) {
    const QString documents = home.filePath("Documents");
    ASSERT_TRUE(QDir().mkpath(documents));
    ASSERT_EQ(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation), documents);
    placeFile(documents, "drawing-register.pdf");
    storage().saveLocalDrawingsManifest({planOnDevice()});
    launchOffline();
    openFirstCard();
    ASSERT_TRUE(click("exportButton"));
    ASSERT_TRUE(waitFor([&] { return shown("shareSaveCopy"); }));
    ASSERT_TRUE(click("shareSaveCopy"));

    QObject* dialog = object("saveCopyDialog");
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(waitFor([&] { return dialog->property("visible").toBool(); }, 3000));
    const QString name = QStringLiteral("Level 2 East_Annotated.pdf");
    EXPECT_EQ(dialog->property("fileMode").toInt(), 2) << "FileDialog.SaveFile";
    EXPECT_EQ(dialog->property("currentFolder").toUrl(), QUrl::fromLocalFile(documents));
    EXPECT_EQ(dialog->property("selectedFile").toUrl(),
              QUrl::fromLocalFile(QDir(documents).filePath(name)));
    // What the engineer sees: the documents folder's files, the name to save under, and a
    // button that says what it does.
    EXPECT_TRUE(waitFor([&] { return shows("drawing-register.pdf"); }, 5000));
    EXPECT_EQ(text("fileNameTextField"), name);
    EXPECT_TRUE(shows("Save", true));
    screenshot("editor-save-a-copy");
    QMetaObject::invokeMethod(dialog, "reject");

    // Without a documents folder the copy is proposed in the home folder.
    ASSERT_TRUE(QDir(documents).removeRecursively());
    EXPECT_EQ(desktop.documentsFolder(), QUrl::fromLocalFile(home.path()));
    EXPECT_EQ(desktop.copyDestination("/srv/exports/" + name),
              QUrl::fromLocalFile(home.filePath(name)));
}

TEST_F(FileDialogs, ImportStartsAtHomeThenWhereTheLastImportCameFrom) {
    placeFile(home.path(), "in-home.pdf");
    launchOffline();
    const QUrl homeFolder = QUrl::fromLocalFile(home.path());
    EXPECT_EQ(importDialogFolder("in-home.pdf"), homeFolder);

    QTemporaryDir picked;
    const QString file = picked.filePath("site plan.pdf");
    ASSERT_TRUE(QFile::copy(
        QString::fromStdString((kestrin::testing::fixturesDir() / "replay" / "plan.pdf").string()),
        file));
    QMetaObject::invokeMethod(object("dashboardScreen"), "importFile",
                              Q_ARG(QUrl, QUrl::fromLocalFile(file)));
    settle();
    EXPECT_EQ(text("statusText"), "Imported \"site plan\" onto this computer.");
    const QUrl pickedFolder = QUrl::fromLocalFile(picked.path());
    EXPECT_EQ(importDialogFolder("site plan.pdf"), pickedFolder);

    // Kept in the settings for the next launch, while the folder is there.
    close();
    launchOffline();
    EXPECT_EQ(importDialogFolder("site plan.pdf"), pickedFolder);
    close();
    ASSERT_TRUE(picked.remove());
    launchOffline();
    EXPECT_EQ(importDialogFolder("in-home.pdf"), homeFolder);
}

}  // namespace
}  // namespace kestrin::ui::testing
