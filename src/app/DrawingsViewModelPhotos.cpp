// The view model's photo uploads: before a drawing's markups go to the server, the pictures of
// its new photo markers go up, so colleagues' devices can download them.
#include <QFileInfo>

#include "app/DrawingsViewModel.h"
#include "model/AnnotationsEnvelope.h"
#include "services/network/KestrinApiClient.h"
#include "state/PhotoUploads.h"
#include "state/SaveRecords.h"

namespace kestrin::app {

QCoro::Task<std::optional<protocol::ClientError>> DrawingsViewModel::uploadNewPhotos(
    DrawingRecord& saved, std::optional<double> scaleRatio) {
    PageMap pages = AnnotationsEnvelope::parse(saved.annotationsData);
    const std::vector<state::PhotoToUpload> photos = state::photosToUpload(pages);
    bool uploaded = false;
    for (const state::PhotoToUpload& photo : photos) {
        const QString file = QString::fromStdString(photo.localPath);
        if (!QFileInfo(file).isFile()) continue;
        auto sent = co_await api_.uploadPhoto(saved.id, file);
        if (auto* error = std::get_if<protocol::ClientError>(&sent)) {
            if (*error == protocol::ClientError::sessionEnded()) co_return *error;
            continue;
        }
        state::setUploadedUrl(pages, photo, std::get<std::string>(std::move(sent)));
        uploaded = true;
    }
    if (uploaded) {
        saved = state::phoneSavedRecord(saved, pages, scaleRatio);
        keepPhoneSave(saved, false);
    }
    co_return std::nullopt;
}

}  // namespace kestrin::app
