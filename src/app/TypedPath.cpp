/*
 * Turns typed text into an absolute path, then asks the file system what it names. Every outcome
 * is a TypedPath: a folder to enter, a file to use, or a refusal with its reason.
 */
#include "app/TypedPath.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include "state/FileTexts.h"

namespace kestrin::app {
namespace {

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

TypedPath refused(const std::string& reason) {
    TypedPath choice;
    choice.reason = qs(reason);
    return choice;
}

// The typed text as an absolute path: a file URL's path, "~" expanded, a relative path inside
// the shown folder.
QString absoluteOf(const QString& shownFolder, QString typed) {
    if (typed.startsWith(QLatin1String("file:"))) typed = QUrl(typed).toLocalFile();
    if (typed == QLatin1String("~")) return QDir::homePath();
    if (typed.startsWith(QLatin1String("~/"))) typed = QDir::homePath() + typed.mid(1);
    // An absolute path ignores the shown folder; "../x.pdf" typed in "/plans/a" gives
    // "/plans/x.pdf".
    return QDir::cleanPath(QDir(shownFolder).absoluteFilePath(typed));
}

}  // namespace

TypedPath readTypedPath(const QString& shownFolder, const QString& typed, TypedPathMode mode,
                        const QString& defaultSuffix) {
    const QString text = typed.trimmed();
    if (text.isEmpty()) {
        return refused(std::string(mode == TypedPathMode::save ? state::files::nameNeeded
                                                               : state::files::fileNeeded));
    }
    QString path = absoluteOf(shownFolder, text);
    const QFileInfo named(path);
    if (named.isDir()) return TypedPath{TypedPath::Kind::folder, path, false, {}};
    if (mode == TypedPathMode::open) {
        if (!named.isFile()) return refused(state::files::noSuchFile(path.toStdString()));
        return TypedPath{TypedPath::Kind::file, path, true, {}};
    }
    const QString folder = named.absolutePath();
    if (!QFileInfo(folder).isDir())
        return refused(state::files::noSuchFolder(folder.toStdString()));
    // With the default suffix "pdf", "site" becomes "site.pdf", while "site.v2" already has a
    // suffix and stays as typed.
    if (!defaultSuffix.isEmpty() && named.suffix().isEmpty()) {
        path += QLatin1Char('.') + defaultSuffix;
    }
    const QFileInfo target(path);
    // Checked again because the added suffix makes it a different path, which may itself be an
    // existing folder.
    if (target.isDir()) return TypedPath{TypedPath::Kind::folder, path, false, {}};
    return TypedPath{TypedPath::Kind::file, path, target.exists(), {}};
}

}  // namespace kestrin::app
