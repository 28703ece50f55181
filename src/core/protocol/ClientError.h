// The errors the server client raises itself: the domain "Kestrin", an integer code and the
// message the user sees in the status line. Errors of the HTTP layer never take this form.
#pragma once

#include <cstdint>
#include <string>

namespace kestrin::protocol {

struct ClientError {
    std::string domain = "Kestrin";
    std::int64_t code = 0;
    std::string message;

    // -1: the sign-in URL could not be built.
    static ClientError invalidServerUrl();
    // -1: the project-data or save URL could not be built.
    static ClientError invalidUrl();
    // -2: the sign-in answer is not a JSON object (an HTML error page, for instance), or its
    // "user" is not a user object.
    static ClientError invalidServerResponse();
    // 401: the server refused the sign-in; `message` is the server's own text or
    // "Invalid credentials".
    static ClientError loginRefused(std::string message);
    // -2: the project-data answer is unusable.
    static ClientError failedToLoadProjectData();
    // -3, -4, -5: a blueprint given as a "data:" URL or a file address that cannot be used.
    static ClientError malformedDataUrl();
    static ClientError base64DecodeFailed();
    static ClientError invalidFileUrl();
    // -6: the server did not accept saved annotations.
    static ClientError failedToSaveAnnotations();
    // -7: the server refused a save because the drawing changed there after the fetch the
    // save was merged from; fetching, merging and saving again resolves it.
    static ClientError saveConflict();
    // -8: the server's current markups of a drawing could not be had (an error page, "success"
    // not true, no drawing in the answer); `message` is the server's own "error" text or
    // "The server did not send the drawing's markups".
    static ClientError drawingMarkupsUnavailable(std::string message);
    // -9: an answer longer than the client reads; the request fails rather than fill memory.
    static ClientError answerTooLarge();
    // -10: a blueprint file larger than the app downloads.
    static ClientError blueprintTooLarge();
    // -11: the caller stopped a blueprint download before it finished.
    static ClientError downloadCancelled();
    // -12: the server no longer knows the session (it was revoked or timed out, and the
    // remembered sign-in no longer renews it): "Your session has ended: sign in again".
    static ClientError sessionEnded();

    friend bool operator==(const ClientError&, const ClientError&) = default;
};

}  // namespace kestrin::protocol
