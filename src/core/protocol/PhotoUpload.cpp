/*
 * Builds the address for posting a marker's photo and reads the url from the answer, with one and
 * the same error for every failure.
 */
#include "protocol/PhotoUpload.h"

#include "model/JsonFields.h"
#include "protocol/ApiUrls.h"

namespace kestrin::protocol {

std::string uploadPhotoUrl(std::string_view baseUrl, std::int64_t drawingId) {
    std::string url = actionUrl(baseUrl, ApiAction::uploadPhoto);
    url.append("&drawing_id=");
    url.append(std::to_string(drawingId));
    return url;
}

ApiResult<std::string> readUploadPhotoAnswer(std::string_view body) {
    // Filled by position, so this relies on ClientError declaring domain, code and message in that
    // order.
    const ClientError failed{"Kestrin", -13, "Failed to upload the photo"};
    const auto answer = parseJsonText(body);
    // The order matters: `answer` is dereferenced only once it is known to hold a value.
    if (!answer || !answer->is_object() || !isSuccess(*answer)) return failed;
    auto url = readString(member(*answer, "url"));
    if (!url || url->empty()) return failed;
    return std::move(*url);
}

}  // namespace kestrin::protocol
