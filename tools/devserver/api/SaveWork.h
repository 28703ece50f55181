// Saves off the event loop: the body is read and checked on a worker thread, the document
// stored on the event loop (the database connection lives there), and the answer, which
// carries the stored document, written on a worker again. A save of many megabytes holds up
// the other connections only while the database takes it.
#pragma once

#include <QObject>
#include <QThreadPool>
#include <memory>

#include "api/ApiHandlers.h"

namespace kestrin::devserver {

class DeferredAnswer;

class SaveWork : public QObject {
public:
    SaveWork(ApiContext context, QObject* parent = nullptr);
    ~SaveWork() override;

    void start(const PendingSave& save, const std::shared_ptr<DeferredAnswer>& answer);

private:
    void store(const AnnotationSave& save, const std::shared_ptr<DeferredAnswer>& answer);

    ApiContext context_;
    QThreadPool workers_;
};

}  // namespace kestrin::devserver
