// What an import makes sure of before it lists a file: by its content (whatever its name
// says) the file is a PDF or an image, a PDF opens and has at least one page, and its first
// page (or the image) draws within a deadline. A file that fails any of it would open as a
// blank canvas that takes markups and then cannot be exported.
#pragma once

#include <QIODevice>
#include <QString>
#include <chrono>
#include <optional>
#include <string>

#include "state/StatusTexts.h"

namespace kestrin::services {

// How long an import waits for the first page to draw.
inline constexpr std::chrono::seconds kImportCheckTimeout{20};

// What `file` (open for reading) holds, told from its first bytes: "pdf", or the image format
// Qt reads it as ("png", "jpeg", ...). A file that is neither by its bytes but whose `fileName`
// says PDF counts as one (some damaged PDFs lack the header), so that it is refused as a PDF.
// None otherwise. Only peeks: the position stays.
std::optional<std::string> blueprintContentExtension(QIODevice& file, const QString& fileName);

// Why the blueprint file at `path` cannot be shown, or none when it can. The file is read as
// its name says (PageSource::isPdfPath), so it is named by its content first.
std::optional<state::status::ImportRefusal> blueprintRefusal(
    const QString& path, std::chrono::milliseconds timeout = kImportCheckTimeout);

}  // namespace kestrin::services
