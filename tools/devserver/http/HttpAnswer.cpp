// JSON answers are compact UTF-8 text, written by the core's fast writer: drawing lists carry
// every annotation document as a long escaped string.
#include "http/HttpAnswer.h"

namespace kestrin::devserver {

HttpAnswer HttpAnswer::json(const Json& value, int status) {
    HttpAnswer answer;
    answer.status = status;
    answer.contentType = "application/json; charset=utf-8";
    answer.body = QByteArray::fromStdString(writeJsonText(value));
    answer.headers.emplace_back("Cache-Control", "no-store");
    return answer;
}

HttpAnswer HttpAnswer::failure(int status, std::string_view message) {
    return json(Json{{"success", false}, {"error", std::string(message)}}, status);
}

}  // namespace kestrin::devserver
