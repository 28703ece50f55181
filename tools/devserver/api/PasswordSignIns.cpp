// Continuations run with this object as their context, so none runs after it is gone; the
// workers are waited for before the object goes.
#include "api/PasswordSignIns.h"

#include <QDateTime>
#include <QTimer>
#include <QtConcurrent>
#include <algorithm>

#include "auth/SignInThrottle.h"
#include "http/AnswerWriter.h"
#include "storage/StorageRecords.h"

namespace kestrin::devserver {

// The pool gets one thread fewer than the processors, held between 1 and kMostThreads: 4
// processors give 3 threads, 1 processor still gives 1, and 16 give 8.
PasswordSignIns::PasswordSignIns(ApiContext context, QObject* parent)
    : QObject(parent), context_(context) {
    workers_.setMaxThreadCount(std::clamp(QThread::idealThreadCount() - 1, 1, kMostThreads));
}

PasswordSignIns::~PasswordSignIns() {
    workers_.waitForDone();
}

void PasswordSignIns::start(const PasswordSignIn& signIn,
                            const std::shared_ptr<DeferredAnswer>& answer) {
    std::chrono::milliseconds delay{0};
    try {
        delay = context_.throttle.delayFor(signIn.email, signIn.peer,
                                           QDateTime::currentMSecsSinceEpoch());
    } catch (const DatabaseError& error) {
        answer->send(serverError(error));
        return;
    }
    // Even a delay of zero goes through the event loop, so check() never runs inside start(). A
    // sign-in still waiting here is not counted in checking_.
    QTimer::singleShot(delay, this, [this, signIn, answer] { check(signIn, answer); });
}

void PasswordSignIns::check(const PasswordSignIn& signIn,
                            const std::shared_ptr<DeferredAnswer>& answer) {
    // checking_ counts running and queued hashes together. With 3 threads the bound is 3 + 64 =
    // 67, so the 68th sign-in at once is refused.
    if (checking_ >= workers_.maxThreadCount() + kMostWaiting) {
        answer->send(HttpAnswer::failure(503, "The server is busy; try again later"));
        return;
    }
    // Raised here and lowered in the continuation, both on this object's thread, so a plain int
    // needs no lock. The worker's lambda holds only its own copy of the sign-in.
    ++checking_;
    QtConcurrent::run(&workers_, [signIn] {
        return passwordMatches(signIn);
    }).then(this, [this, signIn, answer](bool matches) {
        --checking_;
        answer->send(
            answerOrServerError([&] { return answerPasswordSignIn(context_, signIn, matches); }));
    });
}

}  // namespace kestrin::devserver
