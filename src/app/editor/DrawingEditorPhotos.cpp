// The editor controller's photo markers: pictures dropped on the canvas or picked for the
// Photo tool, the markups panel's photos, the hover preview and the picture shown large.
#include <QFileInfo>

#include "app/editor/DrawingEditorController.h"
#include "app/editor/Utf8Text.h"
#include "editor/EditorDocument.h"
#include "editor/MarkupList.h"
#include "editor/PhotoMarkers.h"
#include "editor/ViewTransform.h"
#include "services/storage/AppPaths.h"
#include "services/storage/DevicePhotos.h"

namespace kestrin::app {
namespace {

namespace cmd = editor::command;

}  // namespace

// The function may be empty. photoSource tests it before calling, so without a downloader a
// missing picture just stays missing.
void DrawingEditorController::setPhotoDownloader(
    std::function<void(const std::string& url)> download) {
    downloadPhoto_ = std::move(download);
}

// Gives a file URL for a picture that is on this device. Otherwise it asks for the download and
// returns an empty string at once; photoArrived is where the sources are looked up again. Despite
// being const it has this side effect, and until the file is there each call for the same photo
// asks the downloader again.
QString DrawingEditorController::photoSource(const PhotoAnnotation& photo) const {
    const QString file =
        services::photoPictureOnDevice(services::AppPaths::fromEnvironment(), photo);
    if (!file.isEmpty()) return QUrl::fromLocalFile(file).toString();
    if (!photo.url.empty() && downloadPhoto_) downloadPhoto_(photo.url);
    return {};
}

// The view is worked out once before the loop, so all the files dropped together land on the same
// page point. Each file stands alone: with three files of which one is refused, two photos are
// placed, one notice is posted and the result is true. It is false only when none was placed.
bool DrawingEditorController::dropPictures(const QList<QUrl>& files, QPointF at) {
    const editor::ViewTransform view = editor::computeViewTransform(state_, canvas_);
    const editor::PagePoint point = view.toPage({at.x(), at.y()});
    const services::AppPaths paths = services::AppPaths::fromEnvironment();
    bool placed = false;
    for (const QUrl& file : files) {
        const services::KeptPhoto kept = services::keepPhotoOnDevice(paths, file.toLocalFile());
        if (!kept.path) {
            postNotice(kept.refusal, true);
            continue;
        }
        run(cmd::PlacePhoto{point, kept.path->toStdString(),
                            editor::photoCaption(file.fileName().toStdString())});
        placed = true;
    }
    return placed;
}

void DrawingEditorController::placePickedPhoto(const QUrl& file) {
    const services::KeptPhoto kept =
        services::keepPhotoOnDevice(services::AppPaths::fromEnvironment(), file.toLocalFile());
    if (!kept.path) {
        // A refused picture ends the pick before the notice is posted, where a refused drop only
        // moves on to the next file.
        run(cmd::CancelPhotoPick{});
        postNotice(kept.refusal, true);
        return;
    }
    // No point is given here, unlike in dropPictures, because a picked file arrives without a
    // position.
    run(cmd::PlacePhoto{std::nullopt, kept.path->toStdString(),
                        editor::photoCaption(file.fileName().toStdString())});
}

void DrawingEditorController::cancelPhotoPick() {
    run(cmd::CancelPhotoPick{});
}

bool DrawingEditorController::photoPickShown() const {
    return state_.prompts.pendingPhotoPoint.has_value();
}

// Without a position, as when the pointer has left the canvas, the hovered photo becomes the empty
// map and the preview goes. The map holds the marker's position and not the pointer's, so moving
// about over one marker compares equal and emits nothing.
void DrawingEditorController::setPointer(std::optional<QPointF> at) {
    pointer_ = at;
    const QVariantMap hovered = at ? photoAtCanvas(*at) : QVariantMap();
    if (hovered == hoveredPhoto_) return;
    hoveredPhoto_ = hovered;
    emit photoViewChanged();
}

// Goes through the view transform both ways: the canvas point becomes a page point for the hit
// test, then the photo's own page position becomes a canvas point. The x and y returned are
// therefore the marker's, not those of the point asked about. No photo there gives an empty map.
QVariantMap DrawingEditorController::photoAtCanvas(QPointF at) {
    const editor::ViewTransform view = editor::computeViewTransform(state_, canvas_);
    const auto index = editor::photoAt(state_, view.toPage({at.x(), at.y()}));
    if (!index) return {};
    const PhotoAnnotation& photo = editor::activePageView(state_).photos[*index];
    const editor::CanvasPoint marker = view.toCanvas({photo.x, photo.y});
    return {{"source", photoSource(photo)},
            {"caption", qs(photo.caption)},
            {"x", marker.x},
            {"y", marker.y}};
}

// Lists the photos of all pages. Each entry carries its page and its index within that page, the
// pair showPhotoLarge takes. The index is a plain position, so it holds only until that page's
// photos change.
QVariantList DrawingEditorController::photoEntries() const {
    QVariantList entries;
    for (const auto& [number, page] : state_.document.allPagesAnnotations) {
        for (std::size_t i = 0; i < page.photos.size(); ++i) {
            const PhotoAnnotation& photo = page.photos[i];
            QString detail = QStringLiteral("Page %1").arg(number);
            if (photo.userId) {
                detail += QStringLiteral(" · ") + qs(editor::authorName(*photo.userId, teamNames_));
            }
            entries.append(QVariantMap{{"caption", qs(photo.caption)},
                                       {"detail", detail},
                                       {"source", photoSource(photo)},
                                       {"page", qlonglong(number)},
                                       {"index", qulonglong(i)}});
        }
    }
    return entries;
}

void DrawingEditorController::showPhotoLarge(int page, int index) {
    // The pair may come from a list made before a photo or page went away, so both parts are
    // checked, and a stale pair leaves the picture shown now as it is.
    const auto found = state_.document.allPagesAnnotations.find(page);
    if (found == state_.document.allPagesAnnotations.end() || index < 0 ||
        static_cast<std::size_t>(index) >= found->second.photos.size()) {
        return;
    }
    const PhotoAnnotation& photo = found->second.photos[static_cast<std::size_t>(index)];
    // Must be read before largePhoto_ is overwritten on the next line, or it would always be true
    // and the notice would never appear. It keeps a second request for the same photo from
    // repeating that notice.
    const bool again = largePhoto_ == std::pair{page, index};
    largePhoto_ = std::pair{page, index};
    largePhotoSource_ = photoSource(photo);
    largePhotoCaption_ = qs(photo.caption);
    if (largePhotoSource_.isEmpty() && !again) {
        postNotice(QStringLiteral("The picture of “%1” is not on this computer yet")
                       .arg(largePhotoCaption_),
                   false);
    }
    emit photoViewChanged();
}

void DrawingEditorController::photoArrived() {
    if (!shownPhoto_.isEmpty()) {
        shownPhoto_ = photoAtCanvas(
            QPointF(shownPhoto_.value("x").toDouble(), shownPhoto_.value("y").toDouble()));
    }
    // Showing the same pair again picks up the new source. If it is still some other picture that
    // arrived, showPhotoLarge sees the repeat and posts no second notice.
    if (largePhoto_) showPhotoLarge(largePhoto_->first, largePhoto_->second);
    emit photoViewChanged();
    changed();
}

void DrawingEditorController::closeLargePhoto() {
    // Clearing the pair also stops photoArrived from bringing the closed picture back.
    largePhoto_.reset();
    largePhotoSource_.clear();
    largePhotoCaption_.clear();
    emit photoViewChanged();
}

// A tap beside every marker gives the empty map, which closes the photo shown. A tap on the one
// already shown changes nothing.
void DrawingEditorController::canvasTapped(QPointF at) {
    const QVariantMap photo = photoAtCanvas(at);
    if (photo == shownPhoto_) return;
    shownPhoto_ = photo;
    emit photoViewChanged();
}

// False tells the caller that there was no photo at the point, so the gesture is free for another
// use.
bool DrawingEditorController::showPhotoLargeAt(QPointF at) {
    const editor::ViewTransform view = editor::computeViewTransform(state_, canvas_);
    const auto index = editor::photoAt(state_, view.toPage({at.x(), at.y()}));
    if (!index) return false;
    showPhotoLarge(static_cast<int>(state_.document.currentPage), static_cast<int>(*index));
    return true;
}

}  // namespace kestrin::app
