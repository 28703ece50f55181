// Which blueprint files are PDFs: only a path ending in ".pdf", in any letter case; every
// other file is an image. The one rule for the editor, the page renderer, the export and the
// drawing list. An import decides by the file's content instead (isPdfContent) and names its
// copy so that the path says the same.
#pragma once

#include <cstddef>
#include <string_view>

namespace kestrin {

bool isPdfPath(std::string_view path);

// How many of a file's first bytes isPdfContent looks at.
inline constexpr std::size_t kPdfHeaderWindow = 1024;
// Whether a file beginning with `head` is a PDF: "%PDF-" within its first kPdfHeaderWindow
// bytes, where PDF readers look for it (some writers put a few bytes before it).
bool isPdfContent(std::string_view head);

}  // namespace kestrin
