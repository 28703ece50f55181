/*
 * Judges a file by its path's ending alone, without opening it.
 */
#include "model/BlueprintPath.h"

#include "model/UnicodeText.h"

namespace kestrin {

bool isPdfPath(std::string_view path) {
    return unicode::endsWithIgnoringAsciiCase(path, ".pdf");
}

}  // namespace kestrin
