/*
 * Gives each element kind its lower-case name as a view of a string literal, which stays valid
 * throughout.
 */
#include "editor/EditorTypes.h"

namespace kestrin::editor {

std::string_view elementKindName(ElementKind kind) {
    switch (kind) {
        case ElementKind::shape:
            return "shape";
        case ElementKind::pin:
            return "pin";
        case ElementKind::text:
            return "text";
    }
    return "shape";
}

}  // namespace kestrin::editor
