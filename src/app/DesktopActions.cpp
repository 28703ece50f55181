// Desktop hand-over of exported files and links.
#include "app/DesktopActions.h"
#include "services/WholeWrite.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSaveFile>
#include <QStandardPaths>

namespace kestrin::app {
namespace {

QString documentsOrHome() {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // isDir() is false for an empty path too, so a platform that names no documents location also
    // ends at the home folder.
    return QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

}  // namespace

DesktopActions::DesktopActions(QObject* parent) : QObject(parent) {}

QUrl DesktopActions::linkFrom(const QString& text) {
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    // Text such as "host/page" parses as a relative path without a scheme, so it yields the empty
    // URL that openLink() takes as a refusal.
    if (!url.isValid() || url.isRelative() || url.scheme().isEmpty()) return {};
    return url;
}

QString DesktopActions::fileName(const QString& filePath) const {
    return QFileInfo(filePath).fileName();
}

QUrl DesktopActions::documentsFolder() const {
    return QUrl::fromLocalFile(documentsOrHome());
}

QUrl DesktopActions::copyDestination(const QString& filePath) const {
    if (filePath.isEmpty()) return documentsFolder();
    // Only the last path component is kept: "/exports/a/plan.pdf" is proposed as "plan.pdf" in the
    // chosen folder.
    return QUrl::fromLocalFile(QDir(documentsOrHome()).filePath(fileName(filePath)));
}

bool DesktopActions::openLink(const QString& text) {
    const QUrl url = linkFrom(text);
    return !url.isEmpty() && open(url);
}

bool DesktopActions::openFile(const QString& filePath) {
    return !filePath.isEmpty() && open(QUrl::fromLocalFile(filePath));
}

bool DesktopActions::showInFolder(const QString& filePath) {
    return !filePath.isEmpty() && open(QUrl::fromLocalFile(QFileInfo(filePath).absolutePath()));
}

bool DesktopActions::saveCopy(const QString& filePath, const QUrl& destination) {
    // A destination that is not a local file becomes an empty target, which the next check
    // refuses.
    const QString target = destination.isLocalFile() ? destination.toLocalFile() : QString();
    if (filePath.isEmpty() || target.isEmpty()) return false;
    // Copying a file onto itself counts as done, so accepting a proposal that is the file's own
    // path reports success and writes nothing.
    if (QFileInfo(target).absoluteFilePath() == QFileInfo(filePath).absoluteFilePath()) return true;
    QFile source(filePath);
    if (!source.open(QIODevice::ReadOnly)) return false;
    // Written beside the target and moved over it only when complete.
    QSaveFile copy(target);
    if (!copy.open(QIODevice::WriteOnly)) return false;
    // At most 1 MiB is held at a time: a file of 2.5 MiB takes three rounds. An empty file skips
    // the loop and is still committed as an empty copy.
    while (!source.atEnd()) {
        const QByteArray chunk = source.read(1 << 20);
        // The loop runs only before the end of the source, so an empty read here means a read
        // error. On that or a short write, cancelling leaves the old target as it was.
        if (chunk.isEmpty() || copy.write(chunk) != chunk.size()) {
            copy.cancelWriting();
            return false;
        }
    }
    return services::commitWhole(copy);
}

void DesktopActions::copyPath(const QString& filePath) {
    if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setText(filePath);
}

bool DesktopActions::open(const QUrl& url) {
    // Announced before the attempt, so listeners also hear of addresses the desktop then fails to
    // open.
    emit urlOpened(url);
    return QDesktopServices::openUrl(url);
}

}  // namespace kestrin::app
