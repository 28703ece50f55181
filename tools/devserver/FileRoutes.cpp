// The name is checked twice: as text (each decoded segment) and as a place (the canonical
// path must lie inside the canonical files folder), so neither an odd spelling nor a
// symbolic link leads out of it.
#include "FileRoutes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kestrin::devserver {

namespace {

// Turns an encoded request path into an answer in stages: blueprintFileName takes off the prefix,
// decodes and vets the text, resolveBlueprintPath maps that name to a canonical path on disk, and
// serveBlueprintFile reads the whole file into the answer's body. A refusal at either of the first
// two stages travels on as an absent value and ends as the same 404 that a folder or an unopenable
// file gets. Nothing is kept between calls.
bool isSafeSegment(const QString& segment) {
    if (segment.isEmpty() || segment == QLatin1String(".") || segment == QLatin1String("..")) {
        return false;
    }
    for (const QChar c : segment) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || c == QLatin1Char('\\') ||
            c == QLatin1Char(':')) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::optional<QString> blueprintFileName(const QByteArray& encodedPath) {
    const QByteArray prefix(kFilesPathPrefix);
    if (!encodedPath.startsWith(prefix)) return std::nullopt;
    // Decoding comes before the split, so "a%2Fb.pdf" becomes two segments and "%2e%2e" is judged
    // as "..". It runs once: "%252e" stays the literal text "%2e".
    const QByteArray decodedBytes = QByteArray::fromPercentEncoding(encodedPath.mid(prefix.size()));
    if (decodedBytes.contains('\0')) return std::nullopt;
    const QString decoded = QString::fromUtf8(decodedBytes);
    // Invalid UTF-8 would decode to replacement characters and name some other file.
    if (decoded.toUtf8() != decodedBytes) return std::nullopt;

    // The split keeps empty parts, so a bare "/files/", a doubled slash and a trailing slash each
    // yield an empty segment and are refused.
    const QStringList segments = decoded.split(QLatin1Char('/'));
    for (const QString& segment : segments) {
        if (!isSafeSegment(segment)) return std::nullopt;
    }
    return decoded;
}

std::optional<QString> resolveBlueprintPath(const QString& filesDir,
                                            const QByteArray& encodedPath) {
    const std::optional<QString> name = blueprintFileName(encodedPath);
    if (!name) return std::nullopt;
    const QString root = QFileInfo(filesDir).canonicalFilePath();
    // canonicalFilePath() is empty for a path that doesn't exist, here and for the file below.
    if (root.isEmpty()) return std::nullopt;
    const QString canonical = QFileInfo(QDir(root).filePath(*name)).canonicalFilePath();
    // The added slash ends the match at a folder boundary: with root "/data/files", a link to
    // "/data/files-old/a.pdf" would otherwise pass.
    if (canonical.isEmpty() || !canonical.startsWith(root + QLatin1Char('/'))) {
        return std::nullopt;
    }
    return canonical;
}

HttpAnswer serveBlueprintFile(const QString& filesDir, const QByteArray& encodedPath) {
    const std::optional<QString> path = resolveBlueprintPath(filesDir, encodedPath);
    // A folder's name resolves too, so isFile() is what refuses it.
    if (!path || !QFileInfo(*path).isFile()) return blueprintNotFound();
    QFile file(*path);
    if (!file.open(QIODevice::ReadOnly)) return blueprintNotFound();

    HttpAnswer answer;
    answer.contentType = contentTypeForFile(*path);
    answer.body = file.readAll();
    answer.headers.emplace_back("X-Content-Type-Options", "nosniff");
    return answer;
}

HttpAnswer blueprintNotFound() {
    return HttpAnswer::failure(404, "File not found");
}

QByteArray contentTypeForFile(const QString& fileName) {
    // Only the text after the last dot counts, in any case: "plan.v2.PDF" gives "pdf".
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == QLatin1String("pdf")) return "application/pdf";
    if (suffix == QLatin1String("png")) return "image/png";
    if (suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg")) return "image/jpeg";
    if (suffix == QLatin1String("gif")) return "image/gif";
    if (suffix == QLatin1String("webp")) return "image/webp";
    if (suffix == QLatin1String("heic")) return "image/heic";
    if (suffix == QLatin1String("txt")) return "text/plain; charset=utf-8";
    return "application/octet-stream";
}

}  // namespace kestrin::devserver
