// The seven actions of "/api.php", one function each. Every answer is a JSON object with
// "success"; failures add "error" with a message for the person at the app. Company data is
// answered only to a signed-in session, and only the data of that session's company.
#pragma once

#include <QByteArray>
#include <QString>
#include <QUrlQuery>
#include <optional>

#include "HttpAnswer.h"
#include "model/User.h"

namespace kestrin::devserver {

class DevDatabase;
class Sessions;
struct DevServerOptions;

struct ApiContext {
    DevDatabase& database;
    Sessions& sessions;
    const DevServerOptions& options;
};

struct ApiRequest {
    QUrlQuery query;  // holds "action" and the GET parameters
    QByteArray body;
    bool isPost = false;
    QByteArray cookieHeader;
};

// The user of the session named in a request's "Cookie" header, if it is still signed in.
std::optional<User> sessionUser(ApiContext& context, const QByteArray& cookieHeader);

// Picks the action from the "action" query parameter and checks the HTTP method.
HttpAnswer handleApiRequest(ApiContext& context, const ApiRequest& request);

HttpAnswer login(ApiContext& context, const ApiRequest& request);
HttpAnswer tokenLogin(ApiContext& context, const ApiRequest& request);
HttpAnswer getProjectData(ApiContext& context, const ApiRequest& request);
HttpAnswer getUsers(ApiContext& context, const ApiRequest& request);
HttpAnswer getDrawingAnnotation(ApiContext& context, const ApiRequest& request);
// With "base_revision" the document is stored only while the drawing is still at that
// revision; otherwise the answer is 409 with "conflict" true and the current "revision".
HttpAnswer saveAnnotation(ApiContext& context, const ApiRequest& request);
HttpAnswer checkAppVersion(ApiContext& context, const ApiRequest& request);

}  // namespace kestrin::devserver
