// Card pictures of blueprint files: the first page made small, kept as PNG files in the
// thumbnails folder, and made again only once the blueprint file changes (its size or its
// modification time; both are in the picture's name, state::thumbnailFileName). Each picture
// keeps the blueprint's page count in its text "Pages", so a card tells it without opening
// the blueprint; a picture of an older version without it is made again.
#pragma once

#include <QSize>
#include <QString>
#include <atomic>
#include <chrono>
#include <optional>

namespace kestrin::services {

// The box a picture fits in, in pixels.
inline constexpr QSize kThumbnailSize{240, 240};
// How long one picture may take to render before it is given up.
inline constexpr std::chrono::seconds kThumbnailRenderTimeout{20};

// The picture of the blueprint file at `blueprintPath`, in `folder`: the one kept there when
// it was made from the file as it is now, else a new one, written whole, with the pictures of
// the file's earlier versions removed. Nothing when the file is missing or gives no image in
// time, when `cancelled` is set first, or when the picture cannot be written.
std::optional<QString> blueprintThumbnail(const QString& blueprintPath, const QString& folder,
                                          const std::atomic<bool>& cancelled);

// The picture kept in `folder` for the blueprint file as it is now, without making one.
std::optional<QString> keptBlueprintThumbnail(const QString& blueprintPath, const QString& folder);

// The page count a picture keeps; none when it keeps none (or cannot be read).
std::optional<int> thumbnailPageCount(const QString& picture);

}  // namespace kestrin::services
