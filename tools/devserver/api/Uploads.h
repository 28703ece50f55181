// Blueprint uploads past the HTTP layer, which would hold a body whole: the connection guard
// hands an upload's connection over once its header is read (StreamedBodies); the upload is
// allowed or refused before any of its body is read, the body goes to a file in the data
// folder's uploads directory as it arrives, and a worker thread checks and stores it with a
// database connection of its own, so that copying a large file into PostgreSQL holds up no one
// else's requests. The answer closes the connection.
#pragma once

#include <QObject>
#include <QThreadPool>
#include <functional>

#include "api/ApiHandlers.h"
#include "api/UploadDrawing.h"
#include "http/ConnectionGuard.h"
#include "storage/StorageLocation.h"

class QTcpSocket;

namespace kestrin::devserver {

class Uploads : public QObject {
public:
    Uploads(ApiContext context, StorageLocation location, QObject* parent = nullptr);
    ~Uploads() override;

    // What the connection guards are given.
    StreamedBodies streamedBodies();

    ApiContext& context() { return context_; }
    const StorageLocation& location() const { return location_; }

    // Checks and stores the received body at `path` on a worker; `answered` is then called on
    // the event loop, unless this object is gone. The file is removed afterwards.
    void store(const UploadTarget& target, const QString& path,
               std::function<void(const HttpAnswer&)> answered);

private:
    void receive(QTcpSocket* socket, const StreamedRequest& request);

    ApiContext context_;
    StorageLocation location_;
    QThreadPool workers_;
};

}  // namespace kestrin::devserver
