// What one connection, and all of them together, may hold of the server: the limits each
// connection's guard enforces, and the count of bytes they share.
#pragma once

#include <QtGlobal>
#include <chrono>

namespace kestrin::devserver {

struct ConnectionLimits {
    qint64 maxBodyBytes = 64 * 1024 * 1024;  // a signed-in session's request body
    qint64 maxGuestBodyBytes = 64 * 1024;    // a body without a signed-in session (sign-ins)
    // A blueprint file sent to upload_drawing: read in pieces as it arrives and written to
    // the data folder, never held whole, so it may be far larger than other bodies.
    qint64 maxUploadBytes = qint64(2) * 1024 * 1024 * 1024;
    qint64 maxHeaderBytes = 64 * 1024;
    // Requests being read (counted four times: the HTTP layer holds them twice, in buffers
    // that grow by doubling) and answers not yet sent, of all connections together.
    qint64 maxBufferedBytes = 256 * 1024 * 1024;
    // Of those, what connections not known to be signed in may hold together: a crowd of
    // guests is refused before it can push signed-in work out.
    qint64 maxGuestBufferedBytes = 32 * 1024 * 1024;
    std::chrono::milliseconds headerTimeout = std::chrono::seconds(10);  // a request's header
    std::chrono::milliseconds idleTimeout = std::chrono::seconds(120);   // no bytes either way
    // A sign-in's body (login, token_login), from the end of its header: a few hundred bytes
    // that a client trickling them would hold a connection and buffer with.
    std::chrono::milliseconds signInBodyTimeout = std::chrono::seconds(10);
    // Answers a connection may have waiting to be sent before its next request is read.
    int maxUnsentAnswers = 4;
    // Connections held at once, in all and from one peer address (trusted proxies are not
    // counted per peer): one more is closed as soon as it is accepted.
    int maxConnections = 20000;
    int maxConnectionsPerPeer = 256;
};

// Bytes held by all connections together, kept by their guards, and the part of them held by
// connections not known to be signed in.
struct BufferedBytes {
    qint64 total = 0;
    qint64 guests = 0;
};

}  // namespace kestrin::devserver
