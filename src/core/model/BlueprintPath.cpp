/*
 * Tells PDFs from other files, by path ending or by leading bytes.
 */
#include "model/BlueprintPath.h"

#include "model/UnicodeText.h"

namespace kestrin {

bool isPdfPath(std::string_view path) {
    return unicode::endsWithIgnoringAsciiCase(path, ".pdf");
}

bool isPdfContent(std::string_view head) {
    // The marker must fit wholly inside the window: starting at byte 1019 it is found, at 1020
    // missed.
    return head.substr(0, kPdfHeaderWindow).find("%PDF-") != std::string_view::npos;
}

}  // namespace kestrin
