// The file dialogs open where the engineer's files are and write where the engineer chose:
// "Save a Copy…" of an export is a save dialog in the documents folder (the home folder when
// there is none, the folder of the last copy once there is one) with the export's name filled
// in; a name, a whole path or a folder typed into it is where the copy goes, or the dialog says
// why not. The import dialog opens in the home folder, then in the folder the last import came
// from while it exists, never in the program's working folder, and takes a typed path too.
// "Open" with no program for PDF files says where the file is. The tests give the app a home
// folder of their own.
#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cmath>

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

// Relative luminance contrast (WCAG) of two colours: 1 for the same, 21 for black on white.
double contrast(const QColor& a, const QColor& b) {
    const auto luminance = [](const QColor& c) {
        const auto channel = [](double v) {
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) +
               0.0722 * channel(c.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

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
    // Opens the editor on the plan, exports it and opens the share sheet's save dialog named
    // `dialogName` by clicking `button`; returns the dialog, or null when it did not show.
    QObject* openSaveDialog(const QString& button = "shareSaveCopy",
                            const QString& dialogName = "saveCopyDialog") {
        if (!engine || !shown("editorView")) {
            storage().saveLocalDrawingsManifest({planOnDevice()});
            launchOffline();
            openFirstCard();
            if (!click("exportButton")) return nullptr;
        }
        if (!waitFor([&] { return shown(button) && !editor().busy(); }) || !click(button)) {
            return nullptr;
        }
        QObject* dialog = object(dialogName);
        if (!dialog || !waitFor([&] { return dialog->property("visible").toBool(); }, 3000)) {
            return nullptr;
        }
        return dialog;
    }
    // Replaces the text of the field of that name by `typed`, as a user would.
    void typeInto(const QString& field, const QString& typed) {
        ASSERT_TRUE(click(field)) << field.toStdString();
        QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
        if (typed.isEmpty()) {
            QTest::keyClick(window, Qt::Key_Backspace);
        } else {
            typeText(typed);
        }
    }
    static qint64 sizeOf(const QString& path) { return QFileInfo(path).size(); }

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
    // Readable in the dark scheme, the typed path offered in words.
    EXPECT_EQ(text("folderField"), documents);
    EXPECT_EQ(text("folderHint"), "Type a folder or a whole path here and press Enter.");
    for (const QString& field :
         {QStringLiteral("folderField"), QStringLiteral("fileNameTextField")}) {
        SCOPED_TRACE(field.toStdString());
        QQuickItem* input = item(field);
        ASSERT_NE(input, nullptr);
        const auto* background = input->property("background").value<QQuickItem*>();
        ASSERT_NE(background, nullptr);
        EXPECT_GE(contrast(input->property("color").value<QColor>(),
                           background->property("color").value<QColor>()),
                  7.0);
    }
    screenshot("editor-save-a-copy");
    QMetaObject::invokeMethod(dialog, "reject");

    // Without a documents folder the copy is proposed in the home folder.
    ASSERT_TRUE(QDir(documents).removeRecursively());
    EXPECT_EQ(desktop.documentsFolder(), QUrl::fromLocalFile(home.path()));
    EXPECT_EQ(desktop.copyDestination("/srv/exports/" + name),
              QUrl::fromLocalFile(home.filePath(name)));
}

TEST_F(FileDialogs, SaveACopyWritesWhereTheEngineerChose) {
    const QString documents = home.filePath("Documents");
    const QString exports = home.filePath("Exports");
    const QString site = home.filePath("Exports/Site B");
    for (const QString& made : {documents, site}) ASSERT_TRUE(QDir().mkpath(made));
    const QString proposed = QStringLiteral("Level 2 East_Annotated.pdf");
    struct Case {
        const char* what;
        QString folderTyped;  // typed into the folder field, then Enter; empty: none
        QString nameTyped;    // typed into the name field; null: the name proposed
        QString opensIn;      // where the dialog opens: the folder of the copy before
        QString expected;
    };
    const Case cases[] = {
        {"the name proposed", {}, {}, documents, QDir(documents).filePath(proposed)},
        {"a name without its suffix", {}, "copy", documents, QDir(documents).filePath("copy.pdf")},
        {"a whole path as the name",
         {},
         exports + "/plan copy.pdf",
         documents,
         QDir(exports).filePath("plan copy.pdf")},
        {"a folder typed into the folder field", site, {}, exports, QDir(site).filePath(proposed)},
        {"the home folder as ~", "~", "home.pdf", site, home.filePath("home.pdf")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QObject* dialog = openSaveDialog();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->property("currentFolder").toUrl(), QUrl::fromLocalFile(c.opensIn));
        EXPECT_EQ(text("folderField"), c.opensIn);
        if (!c.folderTyped.isEmpty()) {
            typeInto("folderField", c.folderTyped);
            QTest::keyClick(window, Qt::Key_Return);
            EXPECT_TRUE(dialog->property("visible").toBool()) << "a folder is gone to";
        }
        if (!c.nameTyped.isNull()) typeInto("fileNameTextField", c.nameTyped);
        ASSERT_TRUE(click("fileDialogAccept"));
        ASSERT_TRUE(waitFor([&] { return !dialog->property("visible").toBool(); }, 3000))
            << text("fileDialogMessage").toStdString();
        EXPECT_EQ(sizeOf(c.expected), sizeOf(editor().exportedFilePath()));
        EXPECT_EQ(text("shareOutcome"), "Saved \"" + QFileInfo(c.expected).fileName() + "\" in " +
                                            QFileInfo(c.expected).absolutePath() + ".");
    }
    // The folder is kept for the next launch.
    close();
    EXPECT_EQ(openSaveDialog()->property("currentFolder").toUrl(),
              QUrl::fromLocalFile(home.path()));
}

TEST_F(FileDialogs, SaveACopySaysWhyNotAndAsksBeforeReplacing) {
    const QString documents = home.filePath("Documents");
    ASSERT_TRUE(QDir().mkpath(documents));
    placeFile(documents, "drawing-register.pdf");
    QObject* dialog = openSaveDialog();
    ASSERT_NE(dialog, nullptr);
    struct Case {
        const char* what;
        QString field;
        QString typed;
        QString says;
    };
    const Case cases[] = {
        {"no name", "fileNameTextField", "", "Type a file name, or a whole path."},
        {"a folder that is not there", "fileNameTextField", home.filePath("nowhere/x.pdf"),
         "There is no folder \"" + home.filePath("nowhere") + "\"."},
        {"a path typed into the folder field that is not there", "folderField",
         home.filePath("gone/plans"), "There is no folder \"" + home.filePath("gone") + "\"."},
        {"a file that is there", "fileNameTextField", "drawing-register.pdf",
         "\"drawing-register.pdf\" is already there: Save again to replace it."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        typeInto(c.field, c.typed);
        if (c.field == "folderField") {
            QTest::keyClick(window, Qt::Key_Return);
        } else {
            ASSERT_TRUE(click("fileDialogAccept"));
        }
        EXPECT_TRUE(dialog->property("visible").toBool());
        EXPECT_EQ(text("fileDialogMessage"), c.says);
        EXPECT_EQ(QDir(documents).entryList(QDir::Files), QStringList{"drawing-register.pdf"});
        EXPECT_EQ(sizeOf(QDir(documents).filePath("drawing-register.pdf")), 0);
    }
    screenshot("editor-save-a-copy-replace");
    // Asked once, Save again replaces.
    ASSERT_TRUE(click("fileDialogAccept"));
    ASSERT_TRUE(waitFor([&] { return !dialog->property("visible").toBool(); }, 3000));
    EXPECT_EQ(sizeOf(QDir(documents).filePath("drawing-register.pdf")),
              sizeOf(editor().exportedFilePath()));

    // A place the copy cannot be written to (the kernel's own folder takes no files, not even
    // from root): the sheet says so and names the place.
    dialog = openSaveDialog();
    ASSERT_NE(dialog, nullptr);
    typeInto("fileNameTextField", "/proc/kestrin-copy.pdf");
    ASSERT_TRUE(click("fileDialogAccept"));
    ASSERT_TRUE(waitFor([&] { return !dialog->property("visible").toBool(); }, 3000));
    EXPECT_TRUE(
        text("shareOutcome").startsWith("Not saved: /proc/kestrin-copy.pdf could not be written ("))
        << text("shareOutcome").toStdString();
    EXPECT_FALSE(QFile::exists("/proc/kestrin-copy.pdf"));
    screenshot("editor-save-a-copy-refused");
}

TEST_F(FileDialogs, SaveTheDeviceScheduleWritesTheCsvWhereChosen) {
    QTemporaryDir elsewhere;
    QObject* dialog = openSaveDialog("shareScheduleCsv", "saveScheduleDialog");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(text("fileNameTextField"), "Level 2 East_Device_Schedule.csv");
    typeInto("fileNameTextField", elsewhere.filePath("takeoff"));
    ASSERT_TRUE(click("fileDialogAccept"));
    ASSERT_TRUE(waitFor([&] { return !dialog->property("visible").toBool(); }, 3000));
    QFile csv(elsewhere.filePath("takeoff.csv"));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    EXPECT_TRUE(csv.readAll().startsWith("\xEF\xBB\xBFpage,trade,device_type"));
    EXPECT_EQ(text("shareOutcome"), "Saved \"takeoff.csv\" in " + elsewhere.path() + ".");
}

// With no program for PDF files (no opener on the PATH), "Open" says where the file is and
// points at its folder, and "Show in Folder" says what is left when that fails too.
TEST_F(FileDialogs, OpenWithNoViewerSaysWhereTheFileIs) {
    QTemporaryDir noPrograms;
    ScopedVariable path{"PATH", noPrograms.path().toUtf8()};
    ScopedVariable desktopName{"XDG_CURRENT_DESKTOP", "none"};
    storage().saveLocalDrawingsManifest({planOnDevice()});
    launchOffline();
    openFirstCard();
    ASSERT_TRUE(click("exportButton"));
    ASSERT_TRUE(waitFor([&] { return shown("shareOpen") && !editor().busy(); }));
    const QString folder = QFileInfo(editor().exportedFilePath()).absolutePath();
    ASSERT_TRUE(click("shareOpen"));
    EXPECT_EQ(text("shareOutcome"),
              "No program on this computer opens \"Level 2 East_Annotated.pdf\". It is in " +
                  folder + ": Show in Folder opens that folder.");
    screenshot("editor-open-without-viewer");
    ASSERT_TRUE(click("shareShowInFolder"));
    EXPECT_EQ(text("shareOutcome"), "The folder " + folder +
                                        " could not be shown either: Copy Path puts the file's "
                                        "path on the clipboard.");
}

// A dialog's URL names a place on this computer as a file URL, or, as Qt's own dialog hands a
// typed name over, as a URL without a scheme that holds an absolute path; nothing else does.
TEST(DesktopPaths, ADialogsUrlIsALocalPathOnlyWhenItNamesOne) {
    struct Case {
        QUrl url;
        QString path;
    };
    const Case cases[] = {
        {QUrl::fromLocalFile("/srv/plans/level 2.pdf"), "/srv/plans/level 2.pdf"},
        {QUrl("/srv/plans/level 2.pdf"), "/srv/plans/level 2.pdf"},
        {QUrl("plans/level 2.pdf"), ""},
        {QUrl("https://h.example/level.pdf"), ""},
        {QUrl(), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url.toString().toStdString());
        EXPECT_EQ(app::DesktopActions::localPathOf(c.url), c.path);
    }
}

TEST_F(FileDialogs, ImportStartsAtHomeThenWhereTheLastImportCameFrom) {
    placeFile(home.path(), "in-home.pdf");
    placeFile(home.path(), "ROOF.PDF");  // listed as a PDF too
    launchOffline();
    const QUrl homeFolder = QUrl::fromLocalFile(home.path());
    EXPECT_EQ(importDialogFolder("ROOF.PDF"), homeFolder);

    QTemporaryDir picked;
    const QString file = picked.filePath("site plan.pdf");
    ASSERT_TRUE(QFile::copy(
        QString::fromStdString((kestrin::testing::fixturesDir() / "replay" / "plan.pdf").string()),
        file));
    // Picked by typing its whole path into the folder field: no Ctrl+L, no clicking through.
    ASSERT_TRUE(click("importButton"));
    QObject* dialog = object("importDialog");
    ASSERT_TRUE(waitFor([&] { return dialog->property("visible").toBool(); }, 3000));
    EXPECT_EQ(text("fileDialogAccept"), "Import");
    typeInto("folderField", picked.path() + "/site plan");
    QTest::keyClick(window, Qt::Key_Return);
    EXPECT_EQ(text("fileDialogMessage"), "There is no file \"" + picked.path() + "/site plan\".");
    typeInto("folderField", file);
    QTest::keyClick(window, Qt::Key_Return);
    EXPECT_TRUE(waitFor([&] { return !dialog->property("visible").toBool(); }, 3000));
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
