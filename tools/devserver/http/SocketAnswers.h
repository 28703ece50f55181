// Answers written straight to a connection's socket, past the HTTP layer: for a connection
// the server takes from it (a refused request, an upload read as it comes) and for the head
// of a file sent in pieces.
#pragma once

#include <QByteArray>
#include <QTcpSocket>

#include "http/HttpAnswer.h"

namespace kestrin::devserver {

// The status line and header of an answer with `contentLength` body bytes, up to and with the
// blank line; with "Connection: close" when `closing`.
QByteArray answerHead(const HttpAnswer& answer, qint64 contentLength, bool closing);

// Takes the connection from whoever read it, writes `answer` and closes: after reading on
// for a moment when `drain` is true, which lets a client still sending take the answer
// instead of a connection reset; at once otherwise.
void answerAndClose(QTcpSocket* socket, const HttpAnswer& answer, bool drain = true);

}  // namespace kestrin::devserver
