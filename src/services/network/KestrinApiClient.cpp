/*
 * Signs in, syncs projects, reads and saves drawing annotations, checks the app version and
 * downloads blueprints. Each server operation waits for storesReady(), builds its address from the
 * stored base URL, awaits its exchanges over the shared session_ and hands the raw body to a
 * reader in protocol. Failures come back as ClientError values, though the version check gives an
 * empty optional and a sync survives the loss of its users list. A sync replays the remembered
 * sign-in before its own requests, while a blueprint download does so only after a refusal.
 */
#include "services/network/KestrinApiClient.h"

#include <QCoroFuture>
#include <QDateTime>
#include <QPromise>
#include <QtConcurrent/QtConcurrentRun>
#include <string>
#include <string_view>
#include <utility>

#include "protocol/ApiRequests.h"
#include "protocol/ApiUrls.h"
#include "protocol/DataUrl.h"
#include "services/network/BlueprintDownload.h"
#include "services/network/HttpExchange.h"
#include "services/storage/AppDefaults.h"
#include "services/storage/AppPaths.h"
#include "services/storage/KeychainSecureStore.h"

namespace kestrin::services {
namespace {

using protocol::ApiResult;
using protocol::ClientError;

// Borrows the bytes without copying, so the view holds only while the array lives unchanged.
// Callers keep the array in their coroutine frame, or as an argument of the running function,
// until the reader has returned.
std::string_view view(const QByteArray& bytes) {
    return std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// The size is passed explicitly, so text with a zero byte inside is copied whole.
QByteArray toBytes(const std::string& text) {
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

// Gives nothing when parseHttpUrl rejects the text, so a caller must test the result before
// dereferencing it.
std::optional<QUrl> parseUrl(const std::string& text) {
    return parseHttpUrl(QString::fromStdString(text));
}

// A fresh cache buster for every request, from the wall clock.
std::int64_t cacheBuster() {
    return QDateTime::currentMSecsSinceEpoch();
}

// Leaves needsSession as HttpRequest::post sets it. The two sign-in calls, login and renewSession,
// send the request like that; saving annotations wraps it in sessionRequest.
HttpRequest postOf(QUrl url, const protocol::PostBody& body, std::chrono::milliseconds idle) {
    return HttpRequest::post(std::move(url), toBytes(body.contentType), toBytes(body.json), idle);
}

// A request that only a live session is answered: a refusal ends the session for the app.
HttpRequest sessionRequest(HttpRequest request) {
    request.needsSession = true;
    return request;
}

// Runs on a worker thread. QtConcurrent::run keeps its own copies of the arguments, so the view
// made here stays valid even though the waiting coroutine holds a separate QByteArray, and the
// cached user is read from storage before the worker starts.
ApiResult<protocol::ServerSyncPayload> readProjectData(const QByteArray& body,
                                                       const std::optional<User>& cachedUser) {
    return protocol::readProjectDataAnswer(view(body), cachedUser);
}

// The promise pointer is taken by value, so the coroutine frame keeps the promise alive across the
// wait. The storage is only referenced and must outlive the move. finish() is what releases every
// operation waiting in storesReady().
QCoro::Task<> migrate(DeviceStorage& storage, std::shared_ptr<QPromise<void>> done) {
    co_await storage.migrateSecrets();
    done->finish();
}

}  // namespace

// The future has to be taken before the promise pointer is moved into migrate(). A QCoro task
// starts running at once, so the move may even be finished before this constructor returns; the
// promise is therefore started first too.
KestrinApiClient::KestrinApiClient(std::unique_ptr<DeviceStorage> storage, ClientTimeouts timeouts)
    : storage_(std::move(storage)), timeouts_(timeouts), session_(timeouts.idle, timeouts.total) {
    auto done = std::make_shared<QPromise<void>>();
    storesReady_ = done->future();
    done->start();
    // Runs on by itself; operations wait for it through storesReady().
    auto migration = migrate(*storage_, std::move(done));
}

KestrinApiClient::~KestrinApiClient() = default;

KestrinApiClient& KestrinApiClient::shared() {
    // Never destroyed: it holds Qt objects that must not outlive the application object in
    // static destruction.
    static KestrinApiClient* const client = new KestrinApiClient(
        std::make_unique<DeviceStorage>(AppPaths::fromEnvironment(), AppDefaults::fromEnvironment(),
                                        std::make_shared<KeychainSecureStore>()));
    return *client;
}

QCoro::Task<> KestrinApiClient::storesReady() {
    // A finished future lets the caller go straight on, so calling this at the start of each
    // operation costs a wait only while the move is running.
    co_await storesReady_;
}

QCoro::Task<ApiResult<User>> KestrinApiClient::login(QString email, QString password) {
    co_await storesReady();
    const auto url = parseUrl(protocol::loginUrl(storage_->baseUrl().toStdString()));
    if (!url) co_return ClientError::invalidServerUrl();
    const protocol::PostBody body = protocol::loginRequestBody(
        email.toStdString(), password.toStdString(), storage_->deviceId().toStdString());
    HttpRequest request = postOf(*url, body, timeouts_.post);
    request.errorPageFails = true;
    HttpResult sent = co_await exchange(session_, std::move(request));
    if (auto* error = std::get_if<ClientError>(&sent)) co_return std::move(*error);

    auto answer = protocol::readLoginAnswer(view(std::get<QByteArray>(sent)));
    if (auto* error = std::get_if<ClientError>(&answer)) co_return std::move(*error);
    auto& login = std::get<protocol::LoginAnswer>(answer);
    // An answer without a token to remember leaves the stored one untouched. When there is one, it
    // is stored before the user is cached and before the caller sees success.
    if (login.tokenToRemember) {
        co_await storage_->setRememberToken(QString::fromStdString(*login.tokenToRemember));
    }
    // Must come before login.user is moved out in the return below, since the user to cache is
    // derived from the same answer.
    storage_->saveCachedUser(login.userToCache());
    co_return std::move(login.user);
}

QCoro::Task<ApiResult<protocol::ServerSyncPayload>> KestrinApiClient::fetchServerData(
    std::int64_t userId, std::optional<std::int64_t> since) {
    co_await storesReady();
    const std::string baseUrl = storage_->baseUrl().toStdString();

    // Renews the server's session for the remembered sign-in; whatever it answers, the sync
    // goes on.
    co_await renewSession(baseUrl);

    // The address is built after the renewal but from the base URL read before it, so the sign-in,
    // the project data and the users call go to the same server even if the setting changes during
    // a wait.
    const auto url = parseUrl(protocol::projectDataUrl(baseUrl, userId, cacheBuster(), since));
    if (!url) co_return ClientError::invalidUrl();
    HttpResult sent = co_await exchange(session_, sessionRequest(HttpRequest::get(*url)));
    if (auto* error = std::get_if<ClientError>(&sent)) co_return std::move(*error);
    // A company's list is megabytes of JSON: read off the main thread, which goes on drawing.
    QFuture<ApiResult<protocol::ServerSyncPayload>> reading =
        QtConcurrent::run(readProjectData, std::get<QByteArray>(sent), storage_->getCachedUser());
    auto read = co_await reading;
    if (auto* error = std::get_if<ClientError>(&read)) co_return std::move(*error);
    auto& payload = std::get<protocol::ServerSyncPayload>(read);
    if (payload.revision) co_return std::move(payload);  // its users came with it

    const auto usersUrl = parseUrl(protocol::teamUsersUrl(baseUrl));
    // From here on the project data is already in hand, so a bad users address or a failed users
    // call costs only the team list and never the sync.
    if (!usersUrl) co_return std::move(payload);
    HttpResult users = co_await exchange(session_, HttpRequest::get(*usersUrl));
    if (const auto* body = std::get_if<QByteArray>(&users)) {
        payload.teamUsers = protocol::readTeamUsersAnswer(view(*body));
    }
    co_return std::move(payload);
}

QCoro::Task<ApiResult<protocol::DrawingAnnotationAnswer>>
KestrinApiClient::fetchDrawingAnnotationFromServer(std::int64_t drawingId) {
    co_await storesReady();
    const auto url = parseUrl(protocol::drawingAnnotationUrl(storage_->baseUrl().toStdString(),
                                                             drawingId, cacheBuster()));
    if (!url) co_return ClientError::invalidUrl();
    HttpRequest request = sessionRequest(HttpRequest::get(*url));
    // Set on top of the session flag, for this call only; the other session requests in this class
    // leave errorStatusFails alone.
    request.errorStatusFails = true;
    HttpResult sent = co_await exchange(session_, std::move(request));
    if (auto* error = std::get_if<ClientError>(&sent)) co_return std::move(*error);
    const std::string_view body = view(std::get<QByteArray>(sent));
    // The refusal check reads the same body first, because the reader below is meant for an actual
    // annotation answer. Both use a view into `sent`, which lives until the coroutine returns.
    if (auto refusal = protocol::drawingAnnotationRefusal(body)) co_return std::move(*refusal);
    co_return protocol::readDrawingAnnotationAnswer(body);
}

QCoro::Task<ApiResult<std::monostate>> KestrinApiClient::saveAnnotationToServer(
    std::int64_t drawingId, QString annotatedDataUrl, QString annotationsJson,
    std::optional<double> scaleRatio, std::int64_t userId,
    std::optional<std::int64_t> baseRevision) {
    co_await storesReady();
    const auto url = parseUrl(protocol::saveAnnotationUrl(storage_->baseUrl().toStdString()));
    if (!url) co_return ClientError::invalidUrl();
    const protocol::PostBody body = protocol::saveAnnotationRequestBody(
        drawingId, annotatedDataUrl.toStdString(), annotationsJson.toStdString(), scaleRatio,
        userId, baseRevision);
    // The body was built in full above, so the strings passed in are no longer needed while the
    // request is under way.
    HttpResult sent =
        co_await exchange(session_, sessionRequest(postOf(*url, body, timeouts_.post)));
    if (auto* error = std::get_if<ClientError>(&sent)) co_return std::move(*error);
    co_return protocol::readSaveAnnotationAnswer(view(std::get<QByteArray>(sent)));
}

QCoro::Task<std::optional<protocol::AppVersionInfo>> KestrinApiClient::checkAppVersion() {
    co_await storesReady();
    const std::string baseUrl = storage_->baseUrl().toStdString();
    const auto url = parseUrl(protocol::appVersionUrl(baseUrl, cacheBuster()));
    if (!url) co_return std::nullopt;
    HttpResult sent = co_await exchange(session_, HttpRequest::get(*url));
    const auto* body = std::get_if<QByteArray>(&sent);
    // The error itself is dropped: a timeout and an unreachable server look alike to the caller.
    if (body == nullptr) co_return std::nullopt;
    co_return protocol::readAppVersionAnswer(view(*body), baseUrl);
}

// True means that a replay was sent, not that the server accepted it. For example, a replay that
// times out still gives true, and the caller's next request shows whether the session works. Any
// cookie the answer sets lands in session_'s jar, which is how the replay reaches later requests.
// The base URL is a reference, so the caller must keep it alive until this has been awaited.
QCoro::Task<bool> KestrinApiClient::renewSession(const std::string& baseUrl) {
    const std::optional<QString> token = co_await storage_->rememberToken();
    if (!token || token->isEmpty()) co_return false;
    const auto url = parseUrl(protocol::tokenLoginUrl(baseUrl));
    if (!url) co_return false;
    const protocol::PostBody body =
        protocol::tokenLoginRequestBody(token->toStdString(), storage_->deviceId().toStdString());
    co_await exchange(session_, postOf(*url, body, timeouts_.post));
    co_return true;
}

namespace {

// What the server answers a blueprint request without a live session.
bool refusedWithoutSession(const DownloadResult& result) {
    const auto* error = std::get_if<ClientError>(&result);
    // Error codes mean something only within their domain, hence the domain test first. Qt reports
    // HTTP 404, 401 and 403 as these three codes, so a 404 gives true while a timeout gives false
    // and leads to no second attempt.
    return error != nullptr && error->domain == networkErrorDomain &&
           (error->code == QNetworkReply::ContentNotFoundError ||
            error->code == QNetworkReply::AuthenticationRequiredError ||
            error->code == QNetworkReply::ContentAccessDenied);
}

}  // namespace

QCoro::Task<ApiResult<std::monostate>> KestrinApiClient::downloadBlueprintFile(
    QString remotePathOrDataUrl, QString destFile, DownloadCancelPtr cancel) {
    co_await storesReady();
    // Five characters are enough to recognise the "data:" prefix, which avoids converting a whole
    // embedded file just to test it. A shorter string is passed as it is.
    if (protocol::isDataUrl(remotePathOrDataUrl.left(5).toStdString())) {
        co_return co_await writeDataUrlToFile(std::move(remotePathOrDataUrl), std::move(destFile),
                                              std::move(cancel));
    }
    const QString baseUrl = storage_->baseUrl();
    auto url = blueprintUrl(baseUrl, remotePathOrDataUrl);
    if (auto* error = std::get_if<ClientError>(&url)) co_return std::move(*error);
    // The destination and the cancel handle are copied here, not moved, because the second attempt
    // below may still need them.
    DownloadResult result = co_await downloadToFile(session_, std::get<QUrl>(url), destFile,
                                                    kMaxBlueprintBytes, cancel);
    // The order matters: the sign-in is replayed only after a refusal, and without a remembered
    // token the first error stands. A file that is really absent answers 404, triggers one renewal
    // and one more download, and its second 404 is returned. The temporary base URL string lives
    // until the whole condition is evaluated, so renewSession may refer to it across its waits.
    if (refusedWithoutSession(result) && co_await renewSession(baseUrl.toStdString())) {
        result = co_await downloadToFile(session_, std::get<QUrl>(url), std::move(destFile),
                                         kMaxBlueprintBytes, std::move(cancel));
    }
    co_return result;
}

}  // namespace kestrin::services
