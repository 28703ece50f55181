/*
 * Gives each error its fixed code and, for all but two, its fixed message; loginRefused and
 * drawingMarkupsUnavailable carry the caller's text. Codes -1 and -2 are each shared by two
 * errors, so the code alone does not tell them apart.
 */
#include "protocol/ClientError.h"

#include <utility>

namespace kestrin::protocol {
namespace {

// Sets only code and message, so the domain keeps the default from the struct.
ClientError make(std::int64_t code, std::string message) {
    ClientError error;
    error.code = code;
    error.message = std::move(message);
    return error;
}

}  // namespace

ClientError ClientError::invalidServerUrl() {
    return make(-1, "Invalid server URL");
}
ClientError ClientError::invalidUrl() {
    return make(-1, "Invalid URL");
}
ClientError ClientError::invalidServerResponse() {
    return make(-2, "Invalid server response");
}
// The one positive code here, equal to the HTTP status for an unauthorised request.
ClientError ClientError::loginRefused(std::string message) {
    return make(401, std::move(message));
}
ClientError ClientError::failedToLoadProjectData() {
    return make(-2, "Failed to load project data");
}
ClientError ClientError::malformedDataUrl() {
    return make(-3, "Malformed data URL");
}
ClientError ClientError::base64DecodeFailed() {
    return make(-4, "Base64 decode failed");
}
ClientError ClientError::invalidFileUrl() {
    return make(-5, "Invalid file URL");
}
ClientError ClientError::failedToSaveAnnotations() {
    return make(-6, "Failed to save annotations to server");
}
ClientError ClientError::saveConflict() {
    return make(-7, "The drawing was changed on the server meanwhile");
}
ClientError ClientError::drawingMarkupsUnavailable(std::string message) {
    return make(-8, std::move(message));
}
ClientError ClientError::answerTooLarge() {
    return make(-9, "The server's answer is too large.");
}
ClientError ClientError::blueprintTooLarge() {
    return make(-10, "The blueprint is too large to download.");
}
ClientError ClientError::downloadCancelled() {
    return make(-11, "The download was cancelled.");
}
// Also returned by readUploadDrawingAnswer. The upload sources build -13 and -20 to -22
// themselves, so a new code here must avoid those too.
ClientError ClientError::sessionEnded() {
    return make(-12, "Your session has ended: sign in again");
}

}  // namespace kestrin::protocol
