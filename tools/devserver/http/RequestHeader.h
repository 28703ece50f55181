// Reading a request's header as raw text, before the HTTP layer has parsed it: for the
// connection guard and for a request whose body is read past the HTTP layer.
#pragma once

#include <QByteArray>
#include <QList>
#include <QtGlobal>

namespace kestrin::devserver {

// The values of the header lines called `name` (lower case), in order.
QList<QByteArray> headerValues(const QByteArray& header, const QByteArray& name);

// The largest Content-Length; -1 when there is none or it is unusable (the HTTP layer rejects
// those itself).
qint64 contentLength(const QByteArray& header);

// The method and the target ("/api.php?action=..."), as the request line spells them.
struct RequestLine {
    QByteArray method;
    QByteArray target;
};
RequestLine requestLine(const QByteArray& header);

}  // namespace kestrin::devserver
