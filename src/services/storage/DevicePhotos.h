// The device's copies of photos, in the blueprints folder's "photos" folder: a picture the
// engineer adds is copied there (its copy becomes the marker's localPath), and a colleague's
// picture is downloaded there from its url when it is first shown.
#pragma once

#include <QString>
#include <optional>

#include "model/PhotoAnnotation.h"
#include "services/storage/AppPaths.h"

namespace kestrin::services {

// blueprintsDirectory() + "/photos"; not created here.
QString devicePhotosDirectory(const AppPaths& paths);

struct KeptPhoto {
    std::optional<QString> path;  // the device's copy
    QString refusal;              // why not, when not kept
};

// Copies the picture at `source` (a file Qt's image reader recognises by its content) into
// the photos folder under a name of its own, with the extension its content calls for.
KeptPhoto keepPhotoOnDevice(const AppPaths& paths, const QString& source);

// Where a colleague's picture at `url` is kept once downloaded: a name made from the url.
QString downloadedPhotoPath(const AppPaths& paths, const std::string& url);

// The picture this device holds for the marker: its localPath when that is a file of this
// device's photos folder, else its downloaded copy; empty when it holds neither.
QString photoPictureOnDevice(const AppPaths& paths, const PhotoAnnotation& photo);

}  // namespace kestrin::services
