// The actions of "/api.php", one function each (upload_drawing's in UploadDrawing.h). Every answer
// is a JSON object with "success"; failures add "error" with a message for the person at the app.
// Company data is answered only to a signed-in session, and only the data of that session's
// company.
#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QIODevice>
#include <QString>
#include <QUrlQuery>
#include <functional>
#include <memory>
#include <optional>
#include <variant>

#include "http/HttpAnswer.h"
#include "model/User.h"
#include "storage/PasswordHashing.h"
#include "storage/StorageRecords.h"

namespace kestrin::devserver {

class ServerStorage;
class Sessions;
class SignInThrottle;
struct DevServerOptions;

struct ApiContext {
    ServerStorage& storage;
    Sessions& sessions;
    SignInThrottle& throttle;
    const DevServerOptions& options;
};

struct ApiRequest {
    QUrlQuery query;  // holds "action" and the GET parameters
    QByteArray body;
    bool isPost = false;
    QByteArray cookieHeader;
    QHostAddress peer;     // the client's address: behind a trusted proxy, the one it names
    bool overTls = false;  // a trusted proxy received it over TLS, or --secure-cookies
};

// A password sign-in between its steps: read and looked up on the event loop, the password
// checked on any thread (passwordMatches), answered on the event loop (answerPasswordSignIn).
struct PasswordSignIn {
    QString email;  // as typed, without surrounding space
    QString password;
    QHostAddress peer;     // the client's address (ForwardedClient)
    bool overTls = false;  // ApiRequest::overTls: the session cookie is marked Secure
    // The signing-in device's own id, when the app sends one: its new remember token replaces
    // the user's earlier tokens of that device.
    std::optional<QString> deviceId;
    std::optional<std::int64_t> userId;  // absent: no user has this address
    PasswordHash stored;
};

// A save between its steps: its session checked on the event loop, its body read on any thread
// (readSave), stored on the event loop (ServerStorage::saveAnnotations), answered from any
// thread (saveAnswer). A large
// document costs seconds to read and to answer; the other connections are not held up.
struct PendingSave {
    User user;
    QByteArray body;
    QByteArray sessionHash;  // Sessions::keyOf the request's cookie
};

// A blueprint file to send as it is read, so that no file is ever held whole in memory.
struct FileDownload {
    std::shared_ptr<QIODevice> content;  // open for reading, at its start
    QByteArray contentType;
};

// What a request comes to: an answer, a sign-in whose password is still to be checked, a save
// whose body is still to be read, or a file to send.
using ApiOutcome = std::variant<HttpAnswer, PasswordSignIn, PendingSave, FileDownload>;

// The user of the session named in a request's "Cookie" header, if it is still signed in.
std::optional<User> sessionUser(ApiContext& context, const QByteArray& cookieHeader);

// Picks the action from the "action" query parameter and checks the HTTP method.
ApiOutcome handleApiRequest(ApiContext& context, const ApiRequest& request);

// The answer to a request without a signed-in session.
HttpAnswer notSignedIn();
// The drawing as the server lists it: without the keys that only the phone writes, with the
// revision a save can name as its base.
Json serverDrawingJson(const StoredDrawing& drawing);
// A query parameter read with the integer rule; `error` says what went wrong.
std::optional<std::int64_t> integerParameter(const QUrlQuery& query, const QString& key,
                                             HttpAnswer& error);

// The 500 of a failing database statement, which is also logged; a 503 while the database
// connection is lost (DatabaseUnavailable).
HttpAnswer serverError(const std::exception& error);
// `answer()`, or serverError() when the database fails under it.
HttpAnswer answerOrServerError(const std::function<HttpAnswer()>& answer);

ApiOutcome login(ApiContext& context, const ApiRequest& request);
// Takes a whole password hash's time, also for an address without a user, so the time does
// not tell which addresses exist. Safe on any thread.
bool passwordMatches(const PasswordSignIn& signIn);
// The signed-in answer with a new remember token, or the usual refusal.
HttpAnswer answerPasswordSignIn(ApiContext& context, const PasswordSignIn& signIn, bool matches);
HttpAnswer tokenLogin(ApiContext& context, const ApiRequest& request);
HttpAnswer getProjectData(ApiContext& context, const ApiRequest& request);
HttpAnswer getUsers(ApiContext& context, const ApiRequest& request);
HttpAnswer getDrawingAnnotation(ApiContext& context, const ApiRequest& request);
// With "base_revision" the document is stored only while the drawing is still at that
// revision; otherwise the answer is 409 with "conflict" true and the current "revision".
// Without it (an older app), the revision the session last fetched with
// get_drawing_annotation stands in, when it fetched the drawing.
ApiOutcome saveAnnotation(ApiContext& context, const ApiRequest& request);
// The save a body asks for, or the answer refusing it. Safe on any thread.
std::variant<HttpAnswer, AnnotationSave> readSave(const PendingSave& pending);
// The answer to a stored save. Safe on any thread.
HttpAnswer saveAnswer(const AnnotationSaveResult& result);
HttpAnswer checkAppVersion(ApiContext& context, const ApiRequest& request);
// The drawing's blueprint revisions: label, path, issued_at and issued_by_name, oldest first.
HttpAnswer getBlueprintRevisions(ApiContext& context, const ApiRequest& request);

}  // namespace kestrin::devserver
