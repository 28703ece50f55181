/*
 * Carries an upload from the event loop to a worker thread and back. Each connection handed over
 * gets an UploadReceiver, which calls store() once its body is on disk. The worker's result
 * returns to the event loop, where the file is removed before the receiver answers.
 */
#include "api/Uploads.h"

#include <QFile>
#include <QtConcurrent>

#include "api/UploadReceiver.h"
#include "storage/ServerStorage.h"

namespace kestrin::devserver {

Uploads::Uploads(ApiContext context, StorageLocation location, QObject* parent)
    : QObject(parent), context_(context), location_(std::move(location)) {}

Uploads::~Uploads() {
    // Waits for running stores, since a worker may still be writing to the database.
    workers_.waitForDone();
}

StreamedBodies Uploads::streamedBodies() {
    return StreamedBodies{
        isUploadRequest,
        [this](QTcpSocket* socket, const StreamedRequest& request) { receive(socket, request); }};
}

void Uploads::receive(QTcpSocket* socket, const StreamedRequest& request) {
    // Owned by the socket, its parent, and deleted with it.
    new UploadReceiver(socket, request, *this);
}

void Uploads::store(const UploadTarget& target, const QString& path,
                    std::function<void(const HttpAnswer&)> answered) {
    // The worker gets copies, because the receiver and its target may be gone before it ends.
    QtConcurrent::run(&workers_, [location = location_, target, path] {
        try {
            return storeUpload(*location.open(), target, path);
        } catch (const DatabaseError& error) {
            return serverError(error);
        }
    }).then(this, [path, answered = std::move(answered)](const HttpAnswer& answer) {
        QFile::remove(path);
        answered(answer);
    });
}

}  // namespace kestrin::devserver
