// Naming rules for blueprint files and their exports, shared by the editor and the PDF engine.
#pragma once

#include <string>
#include <string_view>

namespace kestrin::render {

// Only the extension "pdf", in any letter case, makes a file a PDF; anything else is an image.
bool isPdfPath(std::string_view path);

// The exported PDF's file name: the drawing's name with every "/" and ":" replaced by "_",
// followed by "_Annotated.pdf", so it always names a file inside the export folder.
std::string annotatedPdfFileName(std::string_view drawingName);

}  // namespace kestrin::render
