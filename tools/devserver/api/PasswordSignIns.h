// Password sign-ins off the event loop: each waits out the throttle's delay on a timer, has
// its password hashed on a worker thread, and is answered on the event loop, so neither the
// slow hash nor a slowed-down guesser holds up anyone else's requests.
//
// The hashing threads are few (one fewer than the processors, at most kMostThreads), which
// leaves the event loop a processor of its own, and run at normal priority, so a sign-in takes
// about one hash beside other busy programs. Sign-ins waiting for a thread are bounded too:
// past kMostWaiting, a sign-in is answered 503 at once instead of waiting behind a flood.
#pragma once

#include <QObject>
#include <QThreadPool>
#include <memory>

#include "api/ApiHandlers.h"

namespace kestrin::devserver {

class DeferredAnswer;

class PasswordSignIns : public QObject {
public:
    static constexpr int kMostThreads = 8;
    static constexpr int kMostWaiting = 64;

    PasswordSignIns(ApiContext context, QObject* parent = nullptr);
    ~PasswordSignIns() override;

    void start(const PasswordSignIn& signIn, const std::shared_ptr<DeferredAnswer>& answer);

private:
    void check(const PasswordSignIn& signIn, const std::shared_ptr<DeferredAnswer>& answer);

    ApiContext context_;
    QThreadPool workers_;
    int checking_ = 0;  // sign-ins handed to the workers and not yet answered
};

}  // namespace kestrin::devserver
