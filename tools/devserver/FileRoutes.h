// Blueprint files, served read-only from the data folder's "files" directory under the
// server paths the drawings name ("/files/<name>", percent-encoded by the client).
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

#include "HttpAnswer.h"

namespace kestrin::devserver {

inline constexpr const char* kFilesPathPrefix = "/files/";

// The file name below the files folder that the encoded request path names, decoded, or
// absent when its text could reach outside the folder: "." or ".." segments (also
// percent-encoded), empty segments, backslashes, NUL and other control characters.
std::optional<QString> blueprintFileName(const QByteArray& encodedPath);

// The file under `filesDir` that the encoded request path names, or absent when the path
// could reach outside it: "." or ".." segments (also percent-encoded), empty segments,
// backslashes, NUL and other control characters, or a link that resolves elsewhere.
std::optional<QString> resolveBlueprintPath(const QString& filesDir, const QByteArray& encodedPath);

// The file's bytes with a content type by extension, or blueprintNotFound().
HttpAnswer serveBlueprintFile(const QString& filesDir, const QByteArray& encodedPath);

// The one refusal of a file: missing, unsafe and not yours look alike.
HttpAnswer blueprintNotFound();

// "application/pdf", "image/png", ...; "application/octet-stream" for anything unknown.
QByteArray contentTypeForFile(const QString& fileName);

}  // namespace kestrin::devserver
