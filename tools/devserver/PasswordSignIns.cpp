// Continuations run with this object as their context, so none runs after it is gone; the
// workers are waited for before the object goes.
#include "PasswordSignIns.h"

#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QTimer>
#include <QtConcurrent>

#include "AnswerWriter.h"
#include "SignInThrottle.h"

namespace kestrin::devserver {

namespace {

// A flood of sign-ins must not take the processors from the event loop, which answers every
// signed-in phone, nor from the database: the hashing threads run as batch work at nice 10, so
// a woken event loop is never preempted by a hash and takes nine tenths of a shared processor.
// Not SCHED_IDLE or nice 19: beside other busy programs they get next to nothing, and a sign-in
// then waited past the client's patience. Linux sets both per thread.
void lowerThisThreadsPriority() {
    thread_local const bool lowered = [] {
        const sched_param param{};
        const bool batch = ::sched_setscheduler(0, SCHED_BATCH, &param) == 0;
        return ::setpriority(PRIO_PROCESS, ::gettid(), 10) == 0 && batch;
    }();
    (void)lowered;
}

}  // namespace

PasswordSignIns::PasswordSignIns(ApiContext context, QObject* parent)
    : QObject(parent), context_(context) {}

PasswordSignIns::~PasswordSignIns() {
    workers_.waitForDone();
}

void PasswordSignIns::start(const PasswordSignIn& signIn,
                            const std::shared_ptr<DeferredAnswer>& answer) {
    const std::chrono::milliseconds delay =
        context_.throttle.beginAttempt(signIn.email, signIn.peer, SignInThrottle::Clock::now());
    QTimer::singleShot(delay, this, [this, signIn, answer] { check(signIn, answer); });
}

void PasswordSignIns::check(const PasswordSignIn& signIn,
                            const std::shared_ptr<DeferredAnswer>& answer) {
    QtConcurrent::run(&workers_, [signIn] {
        lowerThisThreadsPriority();
        return passwordMatches(signIn);
    }).then(this, [this, signIn, answer](bool matches) {
        answer->send(
            answerOrServerError([&] { return answerPasswordSignIn(context_, signIn, matches); }));
    });
}

}  // namespace kestrin::devserver
