// The one service object for everything kept on the device and every request to the company's
// server: it owns the device storage (`defaults`) and the HTTP session, and offers the server
// actions as coroutines that return a value or a ClientError (never throw).
//
// The client is created once for the process (`shared`) on the main thread and used there;
// its coroutines resume on that thread. Creating it starts the move of secrets that older
// versions left in the settings store; every operation waits for that move before it touches
// the stores, so none reads a secret that is still on its way.
//
// Client errors carry the domain "Kestrin"; errors of the HTTP layer ("Network") and of the
// file system ("File") pass through with their own messages. Nothing is retried.
#pragma once

#include <QCoroTask>
#include <QFuture>
#include <QString>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <variant>

#include "model/User.h"
#include "protocol/ApiAnswers.h"
#include "protocol/ServerSyncPayload.h"
#include "services/network/BlueprintDownload.h"
#include "services/network/DrawingUpload.h"
#include "services/network/NetworkSession.h"
#include "services/storage/DeviceStorage.h"

namespace kestrin::services {

struct ClientTimeouts {
    std::chrono::milliseconds idle = std::chrono::seconds(30);   // no bytes for this long
    std::chrono::milliseconds total = std::chrono::seconds(60);  // the whole exchange
    std::chrono::milliseconds post = std::chrono::seconds(60);   // idle time of a POST
};

class KestrinApiClient {
public:
    explicit KestrinApiClient(std::unique_ptr<DeviceStorage> storage, ClientTimeouts timeouts = {});
    // Only once storesReady() has finished and no operation is running: both use the storage
    // and the session.
    ~KestrinApiClient();
    KestrinApiClient(const KestrinApiClient&) = delete;
    KestrinApiClient& operator=(const KestrinApiClient&) = delete;

    // The process-wide client, created on first use (on the main thread, after the
    // application object) over the platform's locations, the build's defaults and the
    // keychain. It is never destroyed.
    static KestrinApiClient& shared();

    DeviceStorage& defaults() { return *storage_; }
    NetworkSession& session() { return session_; }

    // Done once the move of legacy secrets, started by the constructor, has finished.
    QCoro::Task<> storesReady();

    // Signs in; on success stores a non-empty token as the remember token and the user (without
    // token) as the cached user. -1 "Invalid server URL", -2 "Invalid server response", 401.
    QCoro::Task<protocol::ApiResult<User>> login(QString email, QString password);

    // Replays the remember token (its outcome ignored), then loads projects, drawings and the
    // user, and the team's users (empty when that call fails in any way). -1 "Invalid URL",
    // -2 "Failed to load project data", -11 "Your session has ended: sign in again" when the
    // server refuses the session even after the token's replay (so do the two calls below).
    // With `since`, asks for what changed since the sync the server answered that revision
    // (0: everything); a server that counts changes then lists the team's users in the same
    // answer, and the users call is not made.
    QCoro::Task<protocol::ApiResult<protocol::ServerSyncPayload>> fetchServerData(
        std::int64_t userId, std::optional<std::int64_t> since = std::nullopt);

    // The drawing's current annotation document, scale and revision; all absent for an
    // unusable answer or address, the revision also from a server that does not count them.
    // Only network errors are errors.
    QCoro::Task<protocol::ApiResult<protocol::DrawingAnnotationAnswer>>
    fetchDrawingAnnotationFromServer(std::int64_t drawingId);

    // Posts a drawing's annotations; "scale_ratio" only for a ratio above 0. `baseRevision` is
    // the revision of the fetched document the annotations were merged with: a server that
    // counts revisions refuses the save when someone saved in between, so no save is lost
    // silently. -1 "Invalid URL", -6 "Failed to save annotations to server", -7 "The drawing
    // was changed on the server meanwhile" (fetch, merge and save again).
    QCoro::Task<protocol::ApiResult<std::monostate>> saveAnnotationToServer(
        std::int64_t drawingId, QString annotatedDataUrl, QString annotationsJson,
        std::optional<double> scaleRatio, std::int64_t userId,
        std::optional<std::int64_t> baseRevision = std::nullopt);

    // The newest published version and its install URL; none on any failure.
    QCoro::Task<std::optional<protocol::AppVersionInfo>> checkAppVersion();

    // Fills `destFile` with a blueprint given as a data URL, a server-relative path or an
    // absolute address (see BlueprintDownload.h). Nothing is written on failure. The server
    // gives blueprints only to a live session: a download refused as not found or not allowed
    // renews the remembered sign-in, as a sync does, and is tried once more.
    // `cancel` stops it (-11 "The download was cancelled.").
    QCoro::Task<protocol::ApiResult<std::monostate>> downloadBlueprintFile(
        QString remotePathOrDataUrl, QString destFile, DownloadCancelPtr cancel = nullptr);

    // Posts the picture at `filePath` for the drawing (upload_photo, services/PhotoTransfers)
    // and gives the url the server keeps it under; -13 "Failed to upload the photo". A
    // colleague's picture comes down with downloadBlueprintFile, the same guarded files.
    QCoro::Task<protocol::ApiResult<std::string>> uploadPhoto(std::int64_t drawingId,
                                                              QString filePath);

    // Adds the blueprint file at `filePath` to the project as a new drawing named `name`
    // (upload_drawing), the file read as it is sent; the new drawing's record as the server
    // answered it. The remembered sign-in renews the session first. Refusals: -12 for a
    // session the server no longer knows, -20 from a server without the action, -22 with the
    // server's reason (an engineer's "Your account may not add drawings to this project.");
    // `cancel` stops it (-21).
    QCoro::Task<protocol::ApiResult<DrawingRecord>> uploadDrawing(
        QString filePath, std::int64_t projectId, QString name, UploadProgress progress = nullptr,
        DownloadCancelPtr cancel = nullptr);
    // Issues the blueprint file at `filePath` as the drawing's new revision (upload_revision,
    // for managers), labelled `label` or with the next letter; the drawing's record as the
    // server then lists it, the file read as it is sent (uploadBlueprintFile's answers: -22 with
    // the server's reason when it refuses, -12 for a session it no longer knows).
    QCoro::Task<protocol::ApiResult<DrawingRecord>> issueBlueprintRevision(
        std::int64_t drawingId, QString filePath, std::optional<QString> label);

private:
    // Signs in again with the remember token, whatever the server answers; false when there is
    // no token to do it with.
    QCoro::Task<bool> renewSession(const std::string& baseUrl);

    std::unique_ptr<DeviceStorage> storage_;
    ClientTimeouts timeouts_;
    NetworkSession session_;
    QFuture<void> storesReady_;
};

}  // namespace kestrin::services
