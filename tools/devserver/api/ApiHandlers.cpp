// The actions answer in the shapes the app's answer readers expect (the core's records and
// their snake_case keys). Identity always comes from the session cookie: ids that a request
// names for its user are checked or ignored, never trusted.
#include "api/ApiHandlers.h"

#include <QDateTime>
#include <cmath>
#include <cstdio>
#include <vector>

#include "api/DevServerOptions.h"
#include "api/PhotoFiles.h"
#include "api/ProjectDataChanges.h"
#include "auth/Sessions.h"
#include "auth/SignInThrottle.h"
#include "http/RequestJson.h"
#include "model/JsonReader.h"
#include "protocol/ApiActions.h"
#include "storage/SecretTokens.h"
#include "storage/ServerStorage.h"

namespace kestrin::devserver {

namespace {

constexpr int kRememberTokenBytes = 32;
// A device id is the app's own name for the device, stored as sent.
constexpr std::size_t kMaxDeviceIdBytes = 200;

// The optional "device_id" of a sign-in, read after the other fields; absent when the body has
// none. Sets `refusal` when it is there but unusable.
std::optional<QString> deviceIdOf(RequestJson& body, std::optional<HttpAnswer>& refusal) {
    // The false marks the field as optional, so a missing device_id is no error of the body.
    const std::optional<std::string> deviceId = body.text("device_id", false);
    // The error may come from a field read before this one. Callers rely on that: once no refusal
    // is set, they dereference their required fields without testing them again.
    if (body.error()) {
        refusal = HttpAnswer::failure(400, *body.error());
    } else if (deviceId && (deviceId->empty() || deviceId->size() > kMaxDeviceIdBytes)) {
        refusal = HttpAnswer::failure(400, "Field device_id must hold 1 to 200 bytes");
    }
    // An empty result has two meanings, no device id or a refusal, so callers must look at
    // `refusal` first.
    if (refusal || !deviceId) return std::nullopt;
    return QString::fromStdString(*deviceId);
}

// One row of the dispatch table. A handler's ApiOutcome is either a finished answer or work for a
// later step, such as the PasswordSignIn of login and the PendingSave of saveAnnotation.
struct Action {
    protocol::ApiAction action;
    ApiOutcome (*handler)(ApiContext&, const ApiRequest&);
};

// Lets a handler that returns a plain HttpAnswer stand in the table. The handler is a template
// argument, so each use is an ordinary function with the signature that Action needs.
template <HttpAnswer (*handler)(ApiContext&, const ApiRequest&)>
ApiOutcome answered(ApiContext& context, const ApiRequest& request) {
    return handler(context, request);
}

// A blueprint upload's body is read as it arrives (Uploads), past the HTTP layer; one that
// reaches the layer announced no length the connection's guard could take.
HttpAnswer uploadWithoutLength(ApiContext&, const ApiRequest&) {
    return HttpAnswer::failure(411, "An upload needs a Content-Length header");
}

// Each action's handler; names and methods come from the protocol's table.
const std::vector<Action> kActions{
    {protocol::ApiAction::login, login},
    {protocol::ApiAction::tokenLogin, answered<tokenLogin>},
    {protocol::ApiAction::getProjectData, answered<getProjectData>},
    {protocol::ApiAction::getUsers, answered<getUsers>},
    {protocol::ApiAction::getDrawingAnnotation, answered<getDrawingAnnotation>},
    {protocol::ApiAction::saveAnnotation, saveAnnotation},
    {protocol::ApiAction::checkAppVersion, answered<checkAppVersion>},
    {protocol::ApiAction::uploadDrawing, answered<uploadWithoutLength>},
    {protocol::ApiAction::uploadPhoto, answered<uploadPhoto>},
    {protocol::ApiAction::getBlueprintRevisions, answered<getBlueprintRevisions>},
    {protocol::ApiAction::uploadRevision, answered<uploadWithoutLength>},
};

// Used alike for an unknown address and a wrong password, so the answer does not tell which
// addresses have an account.
HttpAnswer wrongPassword() {
    return HttpAnswer::failure(401, "Invalid email or password");
}

HttpAnswer accountDisabled() {
    return HttpAnswer::failure(403, "This account is disabled. Ask your administrator.");
}

// Also what a user gets for another company's drawing, because the lookup is made within their own
// company; the answer does not reveal that the id exists.
HttpAnswer drawingNotFound() {
    return HttpAnswer::failure(404, "Drawing not found");
}

// A save merged from an older revision than the stored one would drop what was saved since;
// the phone fetches again, merges and retries. "conflict" is what it recognises.
HttpAnswer saveConflict(const StoredDrawing& current) {
    return HttpAnswer::json(Json{{"success", false},
                                 {"conflict", true},
                                 {"error", "The drawing was changed on the server meanwhile"},
                                 {"revision", current.revision}},
                            409);
}

std::string utf8(const QString& text) {
    return text.toStdString();
}

// The last step of both ways to sign in. It starts a session that holds the user's id and their
// session generation as it stands now, then adds the session cookie to the given answer. Callers
// must have settled beforehand that the user may sign in.
HttpAnswer signedIn(ApiContext& context, const User& user, const Json& answer, bool overTls) {
    const QByteArray sessionId =
        context.sessions.start(Session{user.id, context.storage.sessionGeneration(user.id)});
    HttpAnswer out = HttpAnswer::json(answer);
    out.headers.emplace_back("Set-Cookie", Sessions::setCookieValue(sessionId, overTls));
    return out;
}

}  // namespace

HttpAnswer notSignedIn() {
    return HttpAnswer::failure(401, "Not signed in");
}

// The one shape in which these handlers send a drawing: the record without its local_id and
// syncState, plus the revision fields that StoredDrawing keeps beside it.
Json serverDrawingJson(const StoredDrawing& drawing) {
    Json out = drawing.record.toJson();
    out.erase("local_id");
    out.erase("syncState");
    out["revision"] = drawing.revision;
    out["blueprint_revision"] = drawing.blueprintRevision;
    // Left out when empty, so a reader sees either a time or no key at all.
    if (!drawing.blueprintRevisionIssuedAt.empty()) {
        out["blueprint_revision_issued_at"] = drawing.blueprintRevisionIssuedAt;
    }
    return out;
}

// On failure returns nothing and fills `error` with a finished 400 answer for the caller to
// return; on success `error` stays untouched. A missing parameter and one that is not an integer
// get different messages.
std::optional<std::int64_t> integerParameter(const QUrlQuery& query, const QString& key,
                                             HttpAnswer& error) {
    if (!query.hasQueryItem(key)) {
        error = HttpAnswer::failure(400, "Missing parameter: " + utf8(key));
        return std::nullopt;
    }
    // Fully decoded first, so a percent-encoded "%31%32" is read as 12.
    const std::optional<std::int64_t> value =
        parseDecimalInt(utf8(query.queryItemValue(key, QUrl::FullyDecoded)));
    if (!value) error = HttpAnswer::failure(400, "Parameter " + utf8(key) + " must be an integer");
    return value;
}

std::optional<User> sessionUser(ApiContext& context, const QByteArray& cookieHeader) {
    return context.sessions.find(cookieHeader);
}

// Sorts a failure into two answers. A lost database connection is temporary, so it gives 503 and
// asks the client to wait 2 seconds; everything else gives 500, with the details on standard error
// and a general text for the client.
HttpAnswer serverError(const std::exception& error) {
    // The connection's loss and return are logged where they are noticed, once each.
    if (dynamic_cast<const DatabaseUnavailable*>(&error) != nullptr) {
        HttpAnswer busy = HttpAnswer::failure(503, "The server is busy; try again later");
        busy.headers.emplace_back("Retry-After", "2");
        return busy;
    }
    std::fprintf(stderr, "kestrin-devserver: %s\n", error.what());
    return HttpAnswer::failure(500, "Server database error");
}

// Turns a DatabaseError thrown by `answer` into an HTTP answer; other exceptions pass through to
// the caller.
HttpAnswer answerOrServerError(const std::function<HttpAnswer()>& answer) {
    try {
        return answer();
    } catch (const DatabaseError& error) {
        // Passed on by reference, which keeps the exception's real type for the dynamic_cast in
        // serverError.
        return serverError(error);
    }
}

// Finds the handler by the action parameter and checks the method. It does not check the session:
// a handler that needs a user calls sessionUser itself, so a new action is open to everyone until
// its handler does so.
ApiOutcome handleApiRequest(ApiContext& context, const ApiRequest& request) {
    if (!request.query.hasQueryItem(QStringLiteral("action"))) {
        return HttpAnswer::failure(400, "Missing action parameter");
    }
    const std::optional<protocol::ApiAction> action =
        protocol::actionNamed(request.query.queryItemValue(QStringLiteral("action")).toStdString());
    for (const Action& candidate : kActions) {
        // With an unknown name every row is skipped and the loop ends in "Unknown action". An
        // action the protocol knows but this table lacks ends the same way.
        if (!action || candidate.action != *action) continue;
        const bool post = protocol::apiAction(*action).post;
        // Checked before the handler runs, so an action that changes data cannot be started by a
        // GET when the protocol marks it as POST.
        if (post != request.isPost) {
            return HttpAnswer::failure(
                405, post ? "This action needs a POST request" : "This action needs a GET request");
        }
        return candidate.handler(context, request);
    }
    return HttpAnswer::failure(400, "Unknown action");
}

// Prepares a sign-in without deciding it. The returned PasswordSignIn carries everything the next
// two steps need: passwordMatches compares the password, and answerPasswordSignIn turns the result
// into an answer.
ApiOutcome login(ApiContext& context, const ApiRequest& request) {
    RequestJson body(request.body);
    const std::optional<std::string> email = body.text("email");
    const std::optional<std::string> password = body.text("password");
    std::optional<HttpAnswer> refusal;
    const std::optional<QString> deviceId = deviceIdOf(body, refusal);
    // Past this point the e-mail and password are known to be present, because deviceIdOf also
    // reports errors of the fields read before it.
    if (refusal) return *refusal;

    PasswordSignIn signIn;
    // The address is trimmed, but the password is taken exactly as sent, since spaces may belong
    // to it.
    signIn.email = QString::fromStdString(*email).trimmed();
    signIn.password = QString::fromStdString(*password);
    signIn.peer = request.peer;
    signIn.overTls = request.overTls;
    signIn.deviceId = deviceId;
    // An unknown address is not refused here. It leaves userId empty, and passwordMatches deals
    // with that.
    if (const std::optional<UserWithPassword> found = context.storage.userByEmail(signIn.email)) {
        signIn.userId = found->user.id;
        signIn.stored = found->password;
    }
    return signIn;
}

// Works from the PasswordSignIn alone, without the context, so the comparison touches neither
// storage nor sessions.
bool passwordMatches(const PasswordSignIn& signIn) {
    if (!signIn.userId) {
        // An unknown address costs the time of a check too, so a quick answer does not give away
        // that no account exists.
        spendPasswordCheckTime(signIn.password);
        return false;
    }
    return verifyPassword(signIn.password, signIn.stored);
}

// Takes the result of passwordMatches and does the rest: throttle, disabled check, remember token
// and session.
HttpAnswer answerPasswordSignIn(ApiContext& context, const PasswordSignIn& signIn, bool matches) {
    // The account is read again by id, because it may have been removed or disabled since login
    // looked it up. A wrong password, an unknown address and a vanished account all end as no
    // account.
    const std::optional<UserAccount> account =
        matches && signIn.userId ? context.storage.accountById(*signIn.userId) : std::nullopt;
    if (!account) {
        // Reported with both the address and the peer, while a success below is reported for the
        // address alone.
        context.throttle.failed(signIn.email, signIn.peer, QDateTime::currentMSecsSinceEpoch());
        return wrongPassword();
    }
    // Comes before the disabled check, so the right password for a disabled account does not count
    // as a failed attempt.
    context.throttle.succeeded(signIn.email);
    // Only the right password learns that the account is disabled.
    if (account->disabled) return accountDisabled();
    const std::optional<User> user = account->user;

    // Each sign-in gets its own token, so one device's token does not replace another's.
    const QByteArray token = randomHex(kRememberTokenBytes);
    // Storage gets the token's SHA-256 and the app gets the token itself, so what is stored cannot
    // be sent back as a token.
    context.storage.addRememberToken(user->id, sha256Hex(token),
                                     QDateTime::currentMSecsSinceEpoch(), signIn.deviceId);
    // A copy carries the token into the answer's user record; the token also stands in the answer
    // under its own key.
    User withToken = *user;
    withToken.rememberToken = token.toStdString();
    return signedIn(
        context, *user,
        Json{{"success", true}, {"user", withToken.toJson()}, {"token", *withToken.rememberToken}},
        signIn.overTls);
}

// Signs in with a remember token instead of a password, in one step because there is no password
// to compare. The answer starts a new session but hands out no new token.
HttpAnswer tokenLogin(ApiContext& context, const ApiRequest& request) {
    RequestJson body(request.body);
    const std::optional<std::string> token = body.text("token");
    std::optional<HttpAnswer> refusal;
    const std::optional<QString> deviceId = deviceIdOf(body, refusal);
    if (refusal) return *refusal;

    // Must be the same hash that answerPasswordSignIn stores, or no token would ever be found.
    const QByteArray tokenHash = sha256Hex(QByteArray::fromStdString(*token));
    // The current time and the allowed idle time go into the lookup, so an expired token and an
    // unknown one give the same 401.
    const std::optional<User> user = context.storage.useRememberToken(
        tokenHash, QDateTime::currentMSecsSinceEpoch(), context.options.tokenIdleTime.count());
    if (!user) return HttpAnswer::failure(401, "Invalid remember token");
    // Done after the token was accepted, so an invalid token cannot claim a device.
    if (deviceId) context.storage.claimDevice(user->id, tokenHash, *deviceId);
    return signedIn(context, *user, Json{{"success", true}, {"user", user->toJson()}},
                    request.overTls);
}

// Answers in one of two forms: with `since`, the changes that projectDataChanges finds; without
// it, all projects and drawings of the company.
HttpAnswer getProjectData(ApiContext& context, const ApiRequest& request) {
    const std::optional<User> user = sessionUser(context, request.cookieHeader);
    if (!user) return notSignedIn();
    // The app names its cached user; a different user is another account's data.
    if (request.query.hasQueryItem(QStringLiteral("user_id"))) {
        HttpAnswer error;
        const std::optional<std::int64_t> named =
            integerParameter(request.query, QStringLiteral("user_id"), error);
        if (!named) return error;
        // The named id serves as a comparison and never selects data; everything below uses the
        // session's user.
        if (*named != user->id) return HttpAnswer::failure(403, "Access denied");
    }
    if (request.query.hasQueryItem(QStringLiteral("since"))) {
        HttpAnswer error;
        const std::optional<std::int64_t> since =
            integerParameter(request.query, QStringLiteral("since"), error);
        if (!since) return error;
        // Zero is accepted; -1 is refused.
        if (*since < 0) return HttpAnswer::failure(400, "Parameter since must not be negative");
        return projectDataChanges(context.storage, *user, *since);
    }

    Json projects = Json::array();
    // The company comes from the session's user, so a request has no way to name another one.
    for (const Project& project : context.storage.projectsOfCompany(user->companyId)) {
        projects.push_back(project.toJson());
    }
    Json drawings = Json::array();
    for (const StoredDrawing& drawing : context.storage.drawingsOfCompany(user->companyId)) {
        drawings.push_back(serverDrawingJson(drawing));
    }
    return HttpAnswer::json(Json{
        {"success", true},
        {"data", Json{{"user", user->toJson()}, {"projects", projects}, {"drawings", drawings}}}});
}

// Takes no parameters: the session alone decides which company's users are listed.
HttpAnswer getUsers(ApiContext& context, const ApiRequest& request) {
    const std::optional<User> user = sessionUser(context, request.cookieHeader);
    if (!user) return notSignedIn();
    Json users = Json::array();
    for (const User& colleague : context.storage.usersOfCompany(user->companyId)) {
        users.push_back(colleague.toJson());
    }
    return HttpAnswer::json(Json{{"success", true}, {"data", users}});
}

HttpAnswer getDrawingAnnotation(ApiContext& context, const ApiRequest& request) {
    const std::optional<User> user = sessionUser(context, request.cookieHeader);
    if (!user) return notSignedIn();
    HttpAnswer error;
    const std::optional<std::int64_t> drawingId =
        integerParameter(request.query, QStringLiteral("drawing_id"), error);
    if (!drawingId) return error;

    const std::optional<StoredDrawing> drawing =
        context.storage.drawingOfCompany(*drawingId, user->companyId);
    if (!drawing) return drawingNotFound();
    // Notes which revision this session was handed. saveAnnotation puts the same key into its
    // PendingSave, so storage can relate a later save to this fetch. It runs after the drawing was
    // found, so an id outside the company leaves no note.
    context.storage.rememberFetchedRevision(Sessions::keyOf(request.cookieHeader), *drawingId,
                                            drawing->revision);
    return HttpAnswer::json(Json{{"success", true}, {"drawing", serverDrawingJson(*drawing)}});
}

// Settles who is saving and leaves the body unread. The PendingSave owns its user, body and
// session key, so readSave can parse it later without the request or the context.
ApiOutcome saveAnnotation(ApiContext& context, const ApiRequest& request) {
    std::optional<User> user = sessionUser(context, request.cookieHeader);
    if (!user) return notSignedIn();
    return PendingSave{std::move(*user), request.body, Sessions::keyOf(request.cookieHeader)};
}

// Gives either a ready 400 answer or a complete AnnotationSave. It has no access to storage, so it
// does not know whether the drawing exists; the company id goes along for that, and saveAnswer
// reports the result.
std::variant<HttpAnswer, AnnotationSave> readSave(const PendingSave& pending) {
    RequestJson body(pending.body);
    const std::optional<std::int64_t> drawingId = body.integer("drawing_id");
    const std::optional<std::string> annotations = body.text("annotations_data");
    const std::optional<std::string> annotatedPath = body.text("annotated_path", false);
    const std::optional<double> scaleRatio = body.number("scale_ratio", false);
    const std::optional<std::int64_t> baseRevision = body.integer("base_revision", false);
    // One test covers all the reads above. After it the required fields are present, while the
    // three optional ones may still be empty.
    if (body.error()) return HttpAnswer::failure(400, *body.error());
    // Stored documents are handed to every phone of the company: keep out text that no
    // reader can take as an annotation document.
    // Checked without building its values: a large document would cost many times its size.
    if (jsonTextType(*annotations) != Json::value_t::object) {
        return HttpAnswer::failure(400, "Field annotations_data must hold a JSON object");
    }

    const User& user = pending.user;
    AnnotationSave save;
    save.drawingId = *drawingId;
    save.companyId = user.companyId;
    save.annotationsData = QByteArray::fromStdString(*annotations);
    if (annotatedPath) save.annotatedPath = QString::fromStdString(*annotatedPath);
    // An unusable ratio does not fail the save: 0, -2 or an infinite value leaves scaleRatio
    // unset, while 0.5 is kept.
    if (scaleRatio && std::isfinite(*scaleRatio) && *scaleRatio > 0) save.scaleRatio = scaleRatio;
    // The author comes from the signed-in user, not from the body, so a save cannot be put under
    // another name.
    save.updatedBy = user.id;
    save.updatedByName = QString::fromStdString(user.name);
    save.updatedByEmail = QString::fromStdString(user.email);
    // The server's clock in UTC, so a phone's wrong clock has no effect on the time of the save.
    save.updatedAt = QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
    // May be empty, when the request names no base revision.
    save.baseRevision = baseRevision;
    save.sessionHash = pending.sessionHash;
    return save;
}

// Turns the outcome of a save into an answer. A conflict must come with the stored drawing,
// because its revision is read without a test; a finished save may come without one, and the
// answer then just has no drawing.
HttpAnswer saveAnswer(const AnnotationSaveResult& result) {
    switch (result.outcome) {
        case AnnotationSaveResult::Outcome::notFound:
            return drawingNotFound();
        case AnnotationSaveResult::Outcome::conflict:
            return saveConflict(*result.drawing);
        case AnnotationSaveResult::Outcome::saved:
            break;
    }
    Json answer{{"success", true}};
    if (result.drawing) answer["drawing"] = serverDrawingJson(*result.drawing);
    return HttpAnswer::json(answer);
}

// Needs no session, so an app can ask before anyone has signed in. Without a configured version
// name the answer is success false and nothing more; ipa_url is sent when an install address is
// configured.
HttpAnswer checkAppVersion(ApiContext& context, const ApiRequest&) {
    if (!context.options.versionName) return HttpAnswer::json(Json{{"success", false}});
    Json answer{{"success", true}, {"version_name", utf8(*context.options.versionName)}};
    if (context.options.installUrl) answer["ipa_url"] = utf8(*context.options.installUrl);
    return HttpAnswer::json(answer);
}

}  // namespace kestrin::devserver
