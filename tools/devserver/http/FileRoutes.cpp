// A name is checked here as text; BlueprintFolder checks it again as a place.
#include "http/FileRoutes.h"

#include <QFileInfo>
#include <QStringList>
#include <algorithm>

namespace kestrin::devserver {

namespace {

// Judges one path segment by its text alone. A colon is refused because Windows reads it as a
// drive or stream mark.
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
    // Decoding happens once and before the checks: "%2e%2e%2fx" becomes "../x" and is refused,
    // while "%252e" becomes the plain text "%2e" and is not decoded again.
    const QByteArray decodedBytes = QByteArray::fromPercentEncoding(encodedPath.mid(prefix.size()));
    if (decodedBytes.contains('\0')) return std::nullopt;
    const QString decoded = QString::fromUtf8(decodedBytes);
    // Invalid UTF-8 would decode to replacement characters and name some other file.
    if (decoded.toUtf8() != decodedBytes) return std::nullopt;

    if (!isSafeBlueprintName(decoded)) return std::nullopt;
    return decoded;
}

bool isSafeBlueprintName(const QString& name) {
    // The split keeps empty parts, so "/a", "a//b" and "a/" each yield an empty segment and fail;
    // an empty name yields a single empty one and fails too. Subfolders such as "a/b.pdf" pass.
    const QStringList segments = name.split(QLatin1Char('/'));
    return std::all_of(segments.begin(), segments.end(), isSafeSegment);
}

HttpAnswer blueprintNotFound() {
    return HttpAnswer::failure(404, "File not found");
}

QByteArray contentTypeForFile(const QString& fileName) {
    // Only the text after the last dot counts, in upper or lower case: "plan.v2.PDF" gives "pdf".
    // The file's content is not looked at.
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
