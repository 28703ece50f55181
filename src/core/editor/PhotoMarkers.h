// Photo markers in the editor: where a photo goes when the engineer drops a picture on the
// page or places one with the Photo tool, and which marker a point lands on.
//
// A photo dropped on a pin belongs to that spot: it is placed beside the pin, within the
// register's kPinPhotoDistance, on the first free place of six around its right and left side
// (one a photo already holds, within 6 page units, is taken), so several photos of one device
// stand side by side.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "editor/EditorHost.h"
#include "editor/EditorState.h"

namespace kestrin::editor {

PagePoint photoSpot(const EditorState& state, const EditorHost& host, PagePoint at);

// Adds a photo marker for the picture at `localPath` (the device's copy) at photoSpot(at), by
// the current user, as one undo step.
void placePhoto(EditorState& state, EditorHost& host, PagePoint at, std::string localPath,
                std::string caption);

// The topmost photo marker of the current page whose symbol `p` lands on.
std::optional<std::size_t> photoAt(const EditorState& state, PagePoint p);

// The eraser on a photo marker: removes it, as one undo step; false when `p` hits none.
bool erasePhotoAt(EditorState& state, PagePoint p);

// A picture's caption from its file name: the name without folders and extension.
std::string photoCaption(std::string_view fileName);

}  // namespace kestrin::editor
