/*
 * Carries a save through three steps, from worker to event loop and back to a worker, each started
 * by the end of the one before. A refusal found while reading skips the other two and is answered
 * at once.
 */
#include "api/SaveWork.h"

#include <QtConcurrent>

#include "http/AnswerWriter.h"
#include "storage/ServerStorage.h"

namespace kestrin::devserver {

SaveWork::SaveWork(ApiContext context, QObject* parent) : QObject(parent), context_(context) {}

SaveWork::~SaveWork() {
    // The tasks use only their own captured copies, so waiting here needs nothing from the event
    // loop.
    workers_.waitForDone();
}

void SaveWork::start(const PendingSave& save, const std::shared_ptr<DeferredAnswer>& answer) {
    QtConcurrent::run(&workers_, [save] {
        return readSave(save);
    }).then(this, [this, answer](const std::variant<HttpAnswer, AnnotationSave>& read) {
        if (const auto* refusal = std::get_if<HttpAnswer>(&read)) {
            answer->send(*refusal);
        } else {
            store(std::get<AnnotationSave>(read), answer);
        }
    });
}

// Runs as a continuation on this object's thread, because it uses the storage; a database failure
// is answered here and no second task starts.
void SaveWork::store(const AnnotationSave& save, const std::shared_ptr<DeferredAnswer>& answer) {
    AnnotationSaveResult result;
    try {
        result = context_.storage.saveAnnotations(save);
    } catch (const DatabaseError& error) {
        answer->send(serverError(error));
        return;
    }
    QtConcurrent::run(&workers_, [result = std::move(result)] {
        return saveAnswer(result);
    }).then(this, [answer](const HttpAnswer& written) { answer->send(written); });
}

}  // namespace kestrin::devserver
