/*
 * Builds the address for adding a drawing and turns the server's answer into either a record or
 * one of four errors. The body is judged first, and the HTTP status counts only when the body does
 * not report success. The checks run from the most specific meaning to the general refusal, so
 * their order decides which error the caller sees.
 */
#include "protocol/DrawingUpload.h"

#include <optional>
#include <utility>

#include "model/UnicodeText.h"
#include "protocol/ApiUrls.h"
#include "protocol/UrlText.h"

namespace kestrin::protocol {
namespace {

bool isUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

ClientError kestrinError(std::int64_t code, std::string message) {
    ClientError error;
    error.code = code;
    error.message = std::move(message);
    return error;
}

// `lowered` must already be in lower case, since only `text` is folded. The size check comes first
// because the loop indexes both by the same position.
bool equalsIgnoringAsciiCase(std::string_view text, std::string_view lowered) {
    if (text.size() != lowered.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (unicode::asciiLower(text[i]) != lowered[i]) return false;
    }
    return true;
}

}  // namespace

std::string uploadDrawingUrl(std::string_view baseUrl, std::int64_t projectId,
                             std::string_view name) {
    std::string url = actionUrl(baseUrl, ApiAction::uploadDrawing);
    url.append("&project_id=");
    url.append(std::to_string(projectId));
    url.append("&name=");
    // The name is free text, so it is encoded: "A&B" becomes "A%26B" and cannot add a parameter.
    appendPercentEncoded(url, name, isUnreserved);
    return url;
}

ClientError uploadNotAccepted() {
    return kestrinError(-20, "This server does not accept drawings from the app.");
}

ClientError uploadCancelled() {
    return kestrinError(-21, "The upload was cancelled.");
}

ClientError uploadRefused(std::string message) {
    return kestrinError(-22, std::move(message));
}

ApiResult<DrawingRecord> readUploadDrawingAnswer(int httpStatus, std::string_view body) {
    const std::optional<Json> parsed = parseJsonText(body);
    // Null both for text that is not JSON and for JSON that is not an object, so an HTML error
    // page is judged by its status alone. The pointer looks into `parsed`, which must outlive it.
    const Json* answer = parsed && parsed->is_object() ? &*parsed : nullptr;
    if (answer != nullptr && isSuccess(*answer)) {
        const Json* drawing = member(*answer, "drawing");
        if (drawing != nullptr && drawing->is_object()) {
            std::optional<DrawingRecord> record = DrawingRecord::fromJson(*drawing);
            if (record && record->id > 0) return withoutPhoneFields(std::move(*record));
        }
        // Success without a usable drawing (none, not an object, or an id of 0 or less) ends here,
        // whatever the status.
        return uploadRefused("The server's answer names no drawing.");
    }
    const std::optional<std::string> error =
        answer != nullptr ? readString(member(*answer, "error")) : std::nullopt;
    // The text is compared as well as the status, so a 200 with the error "Not signed in" still
    // ends the session.
    if (httpStatus == 401 || (error && equalsIgnoringAsciiCase(*error, "not signed in"))) {
        return ClientError::sessionEnded();
    }
    if ((error && equalsIgnoringAsciiCase(*error, "unknown action")) || httpStatus == 404 ||
        httpStatus == 501) {
        return uploadNotAccepted();
    }
    // An empty "error" counts as none, so a 500 with "" gives the message ending "(HTTP 500)."
    if (error && !error->empty()) return uploadRefused(*error);
    return uploadRefused("The server did not add the drawing (HTTP " + std::to_string(httpStatus) +
                         ").");
}

}  // namespace kestrin::protocol
