// One HTTP answer as the handlers build it, before it becomes a QHttpServerResponse: the
// handlers stay plain functions of the request.
#pragma once

#include <QByteArray>
#include <string_view>
#include <utility>
#include <vector>

#include "model/JsonFields.h"

namespace kestrin::devserver {

struct HttpAnswer {
    int status = 200;
    QByteArray contentType;
    QByteArray body;
    std::vector<std::pair<QByteArray, QByteArray>> headers;

    // A JSON answer; never cached by the client.
    static HttpAnswer json(const Json& value, int status = 200);
    // {"success": false, "error": message}.
    static HttpAnswer failure(int status, std::string_view message);
};

}  // namespace kestrin::devserver
