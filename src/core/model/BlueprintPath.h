// Which blueprint files are PDFs: only a path ending in ".pdf", in any letter case; every
// other file is an image. The one rule for the editor, the page renderer, the export and the
// drawing list.
#pragma once

#include <string_view>

namespace kestrin {

bool isPdfPath(std::string_view path);

}  // namespace kestrin
