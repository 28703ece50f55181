// Desktop hand-over of exported files and links.
#include "app/DesktopActions.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSaveFile>
#include <QStandardPaths>

#include "app/TypedPath.h"
#include "services/WholeWrite.h"
#include "services/storage/DeviceStorage.h"
#include "state/FileTexts.h"

namespace kestrin::app {
namespace {

// QFileInfo::isDir() is false both for a location that does not exist and for the empty string Qt
// returns when it knows no documents location, so either case ends in the home folder.
QString documentsOrHome() {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

// The folder as the message texts spell it: on Windows "C:/jobs/a.pdf" gives "C:\jobs". A relative
// path is first resolved against the working folder.
QString folderOf(const QString& filePath) {
    return QDir::toNativeSeparators(QFileInfo(filePath).absolutePath());
}

QString kindName(TypedPath::Kind kind) {
    switch (kind) {
        case TypedPath::Kind::folder:
            return QStringLiteral("folder");
        case TypedPath::Kind::file:
            return QStringLiteral("file");
        // Leaves the switch for the shared return below, which also answers for a value outside
        // the enumeration.
        case TypedPath::Kind::refused:
            break;
    }
    return QStringLiteral("refused");
}

}  // namespace

DesktopActions::DesktopActions(QObject* parent) : QObject(parent) {}

// The store is borrowed, not owned: it must stay alive as long as this object may read or write
// the save folder. Passing null goes back to the folder kept in memory.
void DesktopActions::rememberFoldersIn(services::DeviceStorage* storage) {
    storage_ = storage;
}

// Surrounding blanks are trimmed before the strict parse, so a pasted address still passes.
// "docs/page" parses but has no scheme, which makes it relative, and yields the empty URL that
// openLink() takes as a refusal.
QUrl DesktopActions::linkFrom(const QString& text) {
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.isRelative() || url.scheme().isEmpty()) return {};
    return url;
}

QString DesktopActions::localPathOf(const QUrl& url) {
    if (url.isLocalFile()) return url.toLocalFile();
    // Fully decoded, because the result is used as a file name: "/tmp/a%20b.pdf" must become
    // "/tmp/a b.pdf". A URL with a host is refused below even without a scheme, as its path alone
    // would name a different place.
    const QString path = url.path(QUrl::FullyDecoded);
    if (url.scheme().isEmpty() && url.host().isEmpty() && QDir::isAbsolutePath(path)) return path;
    return {};
}

QString DesktopActions::typedPathHint() const {
    return qs(std::string(state::files::typedPathHint));
}

QString DesktopActions::pathOf(const QUrl& url) const {
    return QDir::toNativeSeparators(localPathOf(url));
}

QString DesktopActions::fileName(const QString& filePath) const {
    return QFileInfo(filePath).fileName();
}

QUrl DesktopActions::documentsFolder() const {
    return QUrl::fromLocalFile(documentsOrHome());
}

// With a store set, only the store is asked, and lastSaveFolder_ is not a fallback for it. The
// folder is checked on each call, since it may have been deleted or unmounted since the last copy.
QUrl DesktopActions::saveFolder() const {
    const QString remembered =
        storage_ ? storage_->lastSaveFolder().value_or(QString()) : lastSaveFolder_;
    if (!remembered.isEmpty() && QFileInfo(remembered).isDir()) {
        return QUrl::fromLocalFile(remembered);
    }
    return documentsFolder();
}

// Only the file's name is kept: "/tmp/out/A1.pdf" with a save folder of "/data/jobs" proposes
// "/data/jobs/A1.pdf". Without a file the dialog gets the folder alone.
QUrl DesktopActions::copyDestination(const QString& filePath) const {
    if (filePath.isEmpty()) return saveFolder();
    return QUrl::fromLocalFile(QDir(saveFolder().toLocalFile()).filePath(fileName(filePath)));
}

// Turns the dialog's URL into a local folder, falling back to documentsOrHome() when it names
// none, and flattens the TypedPath result into a map QML can read.
QVariantMap DesktopActions::readTypedPath(const QUrl& shownFolder, const QString& typed,
                                          bool saving, const QString& defaultSuffix) const {
    const QString folder = localPathOf(shownFolder);
    // The app:: qualifier is needed: inside this member the plain name would find the member
    // itself and not the free function.
    const TypedPath choice =
        app::readTypedPath(folder.isEmpty() ? documentsOrHome() : folder, typed,
                           saving ? TypedPathMode::save : TypedPathMode::open, defaultSuffix);
    return {
        {QStringLiteral("kind"), kindName(choice.kind)},
        {QStringLiteral("url"), choice.path.isEmpty() ? QUrl() : QUrl::fromLocalFile(choice.path)},
        {QStringLiteral("path"), QDir::toNativeSeparators(choice.path)},
        {QStringLiteral("exists"), choice.exists},
        {QStringLiteral("reason"), choice.reason}};
}

QString DesktopActions::replaceQuestion(const QUrl& file, const QString& acceptLabel) const {
    return qs(state::files::replaceQuestion(fileName(localPathOf(file)).toStdString(),
                                            acceptLabel.toStdString()));
}

// Text that forms no usable URL returns false before open() is reached, so urlOpened is not
// emitted for it.
bool DesktopActions::openLink(const QString& text) {
    const QUrl url = linkFrom(text);
    return !url.isEmpty() && open(url);
}

bool DesktopActions::openFile(const QString& filePath) {
    return !filePath.isEmpty() && open(QUrl::fromLocalFile(filePath));
}

// Opens the containing folder itself; the file is not selected in it.
bool DesktopActions::showInFolder(const QString& filePath) {
    return !filePath.isEmpty() && open(QUrl::fromLocalFile(QFileInfo(filePath).absolutePath()));
}

QString DesktopActions::notOpenedText(const QString& filePath) const {
    return qs(
        state::files::noViewer(fileName(filePath).toStdString(), folderOf(filePath).toStdString()));
}

QString DesktopActions::folderNotShownText(const QString& filePath) const {
    return qs(state::files::folderNotShown(folderOf(filePath).toStdString()));
}

// Streams the source into a QSaveFile, which keeps the old target in place until the commit. Each
// failure returns the error text of the device that failed, and saveCopy() puts that text into its
// message.
std::optional<QString> DesktopActions::copyFile(const QString& filePath, const QString& target) {
    // Copying a file onto itself counts as done and touches nothing. Both sides are made absolute
    // first, so a relative and an absolute spelling of the same path match.
    if (QFileInfo(target).absoluteFilePath() == QFileInfo(filePath).absoluteFilePath()) {
        return std::nullopt;
    }
    QFile source(filePath);
    if (!source.open(QIODevice::ReadOnly)) return source.errorString();
    // Written beside the target and moved over it only when complete.
    QSaveFile copy(target);
    if (!copy.open(QIODevice::WriteOnly)) return copy.errorString();
    while (!source.atEnd()) {
        // Reads at most 1 MiB at a time, so memory use does not grow with the file: 2.5 MiB goes
        // over in chunks of 1, 1 and 0.5 MiB. An empty source skips the loop and is committed as
        // an empty file.
        const QByteArray chunk = source.read(1 << 20);
        // An empty chunk before the end means the read failed; a count that differs from the
        // chunk's size means the write did. The text is taken from the matching device, and
        // cancelling leaves the existing target as it was.
        if (chunk.isEmpty() || copy.write(chunk) != chunk.size()) {
            const QString reason = chunk.isEmpty() ? source.errorString() : copy.errorString();
            copy.cancelWriting();
            return reason;
        }
    }
    if (!services::commitWhole(copy)) return copy.errorString();
    return std::nullopt;
}

// An empty `failure` stands for success throughout: the two checks on the arguments and copyFile()
// all feed it, so one branch builds the failure message.
QVariantMap DesktopActions::saveCopy(const QString& filePath, const QUrl& destination) {
    const QString target = localPathOf(destination);
    std::optional<QString> failure;
    if (filePath.isEmpty()) {
        failure = QStringLiteral("there is no exported file");
    } else if (target.isEmpty()) {
        failure = QStringLiteral("not a place on this computer");
    } else {
        failure = copyFile(filePath, target);
    }
    // A destination without a local path is shown as its URL, so the failure message still names
    // what was picked.
    const QString shown =
        QDir::toNativeSeparators(target.isEmpty() ? destination.toString() : target);
    if (failure) {
        return {{QStringLiteral("saved"), false},
                {QStringLiteral("message"),
                 qs(state::files::copyFailed(shown.toStdString(), failure->toStdString()))}};
    }
    // Reached only after a successful copy, so a failed one does not change where the next save
    // dialog opens.
    const QString folder = QFileInfo(target).absolutePath();
    lastSaveFolder_ = folder;
    if (storage_) storage_->setLastSaveFolder(folder);
    return {
        {QStringLiteral("saved"), true},
        {QStringLiteral("message"), qs(state::files::copySaved(fileName(target).toStdString(),
                                                               folderOf(target).toStdString()))}};
}

void DesktopActions::copyPath(const QString& filePath) {
    if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setText(filePath);
}

// openLink(), openFile() and showInFolder() all end here. The signal goes out before the desktop
// is asked, so listeners also see addresses for which openUrl() then returns false.
bool DesktopActions::open(const QUrl& url) {
    emit urlOpened(url);
    return QDesktopServices::openUrl(url);
}

}  // namespace kestrin::app
