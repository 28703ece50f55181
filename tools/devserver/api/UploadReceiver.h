// One upload's connection, from its header to its answer: refused at once when the upload is
// not allowed, else its body read in pieces of at most 256 KiB into a file of the uploads
// folder, then stored by Uploads and answered. The connection closes with the answer, as the
// HTTP layer saw part of the request.
#pragma once

#include <QObject>
#include <QPointer>
#include <QTemporaryFile>
#include <QTimer>
#include <memory>

#include "api/UploadDrawing.h"
#include "http/ConnectionGuard.h"

class QTcpSocket;

namespace kestrin::devserver {

class Uploads;

class UploadReceiver : public QObject {
public:
    // Becomes a child of `socket`, which stands at the start of the request.
    UploadReceiver(QTcpSocket* socket, const StreamedRequest& request, Uploads& uploads);
    ~UploadReceiver() override;

private:
    void onReadyRead();
    void bodyReceived();
    void answer(const HttpAnswer& reply);

    QTcpSocket* socket_;
    Uploads& uploads_;
    UploadTarget target_;
    qint64 remaining_ = 0;
    std::unique_ptr<QTemporaryFile> body_;
    QTimer idle_;
};

}  // namespace kestrin::devserver
