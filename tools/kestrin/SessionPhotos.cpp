/*
 * Lists the photo markers of the open drawing as JSON, page by page. A picture missing from the
 * device is downloaded first if its marker has a url, one at a time, and the path found or written
 * goes into the entry. With no open drawing the list is empty.
 */
#include "SessionPhotos.h"

#include <QCoroTask>
#include <QDir>
#include <QFileInfo>

#include "model/JsonWriter.h"
#include "model/StoredMarkups.h"
#include "services/network/KestrinApiClient.h"
#include "services/storage/DevicePhotos.h"

namespace kestrin::cli {

std::string sessionPhotosJson(app::DrawingsViewModel& viewModel, const services::AppPaths& paths) {
    JsonWriter out;
    out.beginObject();
    out.key("photos");
    out.beginArray();
    if (const auto& drawing = viewModel.activeDrawing()) {
        for (const auto& [number, page] : storedMarkups(drawing->annotationsData)) {
            for (const PhotoAnnotation& photo : page.photos) {
                QString file = services::photoPictureOnDevice(paths, photo);
                if (file.isEmpty() && !photo.url.empty()) {
                    const QString target = services::downloadedPhotoPath(paths, photo.url);
                    // The target's folder may not exist yet, and the download needs it.
                    QDir().mkpath(QFileInfo(target).absolutePath());
                    const auto result = QCoro::waitFor(viewModel.api().downloadBlueprintFile(
                        QString::fromStdString(photo.url), target));
                    // monostate means success; after a failure file stays empty and the marker is
                    // still listed.
                    if (std::holds_alternative<std::monostate>(result)) file = target;
                }
                out.beginObject();
                out.field("page", number);
                out.field("caption", photo.caption);
                out.field("url", photo.url);
                out.field("file", file.toStdString());
                out.endObject();
            }
        }
    }
    out.endArray();
    out.endObject();
    return out.text();
}

}  // namespace kestrin::cli
