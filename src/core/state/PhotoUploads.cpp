/*
 * Lists the photos that still need uploading and writes each returned url back into its marker. A
 * marker is found again by page number and index, so photos must not be reordered or removed
 * between the two calls. Once its url is set, a photo is no longer listed.
 */
#include "state/PhotoUploads.h"

namespace kestrin::state {

std::vector<PhotoToUpload> photosToUpload(const PageMap& pages) {
    std::vector<PhotoToUpload> out;
    for (const auto& [number, page] : pages) {
        for (std::size_t i = 0; i < page.photos.size(); ++i) {
            const PhotoAnnotation& photo = page.photos[i];
            if (photo.url.empty() && photo.localPath && !photo.localPath->empty()) {
                out.push_back({number, i, *photo.localPath});
            }
        }
    }
    return out;
}

void setUploadedUrl(PageMap& pages, const PhotoToUpload& photo, std::string url) {
    const auto page = pages.find(photo.page);
    if (page == pages.end() || photo.index >= page->second.photos.size()) return;
    page->second.photos[photo.index].url = std::move(url);
}

}  // namespace kestrin::state
