/*
 * Sorts the command line in one pass: each argument is skipped when empty, read as an option,
 * added as a file or turned into a line of problems. A bad argument doesn't end the pass, so the
 * good files around it still come back. The tests run from the most specific form to the least,
 * and what none of them claims counts as a path.
 */
#include "app/LaunchArguments.h"

#include <QDir>
#include <QRegularExpression>

namespace kestrin::app {
namespace {

// A URL of another kind ("https://...", "smb://..."). A relative path that starts that way is
// still given as "./https:/...".
bool looksLikeUrl(const QString& argument) {
    // The slashes are part of the match, so "C:/plans/a.pdf" stays a path. Static, so the pattern
    // is built once.
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*://"));
    return scheme.match(argument).hasMatch();
}

QUrl localFile(const QString& path, const QString& workingDirectory) {
    // An absolute path ignores the working directory. "../b.pdf" from "/home/a" becomes
    // "/home/b.pdf".
    return QUrl::fromLocalFile(QDir::cleanPath(QDir(workingDirectory).absoluteFilePath(path)));
}

}  // namespace

LaunchArguments parseLaunchArguments(const QStringList& arguments,
                                     const QString& workingDirectory) {
    LaunchArguments out;
    bool options = true;
    for (const QString& argument : arguments) {
        if (argument.isEmpty()) continue;
        if (options && argument == QLatin1String("--")) {
            options = false;
            continue;
        }
        // A lone "-" fails the size test and goes on as a file name.
        if (options && argument.startsWith(QLatin1Char('-')) && argument.size() > 1) {
            if (argument == QLatin1String("-h") || argument == QLatin1String("--help")) {
                out.help = true;
            } else {
                out.problems << QStringLiteral("%1: unknown option").arg(argument);
            }
            continue;
        }
        if (argument.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
            QUrl url(argument);
            if (!url.isValid()) {
                out.problems << QStringLiteral("%1: not a valid file URL").arg(argument);
                continue;
            }
            if (url.host().compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) {
                url.setHost(QString());
            }
            if (!url.host().isEmpty()) {
                out.problems << QStringLiteral("%1: a file of another computer").arg(argument);
                continue;
            }
            const QString path = url.toLocalFile();
            if (path.isEmpty()) {
                out.problems << QStringLiteral("%1: names no file").arg(argument);
                continue;
            }
            out.files.push_back(localFile(path, workingDirectory));
        } else if (looksLikeUrl(argument)) {
            out.problems
                << QStringLiteral("%1: only files of this computer can be opened").arg(argument);
        } else {
            out.files.push_back(localFile(argument, workingDirectory));
        }
    }
    return out;
}

QString launchUsage() {
    return QStringLiteral(
        "Usage: kestrindrawings [FILE | file:URL]...\n"
        "\n"
        "Imports each PDF or image blueprint into the project \"General\", as the import\n"
        "button does, and opens the last one.\n"
        "\n"
        "  -h, --help   this text\n"
        "  --           every argument after it is a file\n"
        "\n"
        "Qt's own options (-platform, -style, ...) are also understood.\n");
}

}  // namespace kestrin::app
