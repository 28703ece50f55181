// Which photos a cloud save uploads first: markers with a picture on this device (localPath)
// and no url yet, so a colleague's device can download the picture. The url the server
// answers goes into the marker before the markups are merged and sent.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "model/PageAnnotations.h"

namespace kestrin::state {

struct PhotoToUpload {
    std::int64_t page = 1;
    std::size_t index = 0;  // in the page's photos
    std::string localPath;
    friend bool operator==(const PhotoToUpload&, const PhotoToUpload&) = default;
};

// Pages in order, photos in list order.
std::vector<PhotoToUpload> photosToUpload(const PageMap& pages);

// Sets the marker's url, when the marker is still there.
void setUploadedUrl(PageMap& pages, const PhotoToUpload& photo, std::string url);

}  // namespace kestrin::state
