// The server paths of blueprint files that the drawings name ("/files/<name>",
// percent-encoded by the client), and how their names are checked as text.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

#include "http/HttpAnswer.h"

namespace kestrin::devserver {

inline constexpr const char* kFilesPathPrefix = "/files/";

// The file name below the files folder that the encoded request path names, decoded, or
// absent when its text could reach outside the folder: "." or ".." segments (also
// percent-encoded), empty segments, backslashes, NUL and other control characters.
std::optional<QString> blueprintFileName(const QByteArray& encodedPath);

// Whether the decoded `name` keeps inside the files folder as text: no "." or ".." segments,
// no empty ones, no backslashes, colons, NUL or other control characters.
bool isSafeBlueprintName(const QString& name);

// The one refusal of a file: missing, unsafe and not yours look alike.
HttpAnswer blueprintNotFound();

// "application/pdf", "image/png", ...; "application/octet-stream" for anything unknown.
QByteArray contentTypeForFile(const QString& fileName);

}  // namespace kestrin::devserver
