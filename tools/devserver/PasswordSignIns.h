// Password sign-ins off the event loop: each waits out the throttle's delay on a timer, has
// its password hashed on a worker thread, and is answered on the event loop, so neither the
// slow hash nor a slowed-down guesser holds up anyone else's requests.
#pragma once

#include <QObject>
#include <QThreadPool>
#include <memory>

#include "ApiHandlers.h"

namespace kestrin::devserver {

class DeferredAnswer;

class PasswordSignIns : public QObject {
public:
    PasswordSignIns(ApiContext context, QObject* parent = nullptr);
    ~PasswordSignIns() override;

    void start(const PasswordSignIn& signIn, const std::shared_ptr<DeferredAnswer>& answer);

private:
    void check(const PasswordSignIn& signIn, const std::shared_ptr<DeferredAnswer>& answer);

    ApiContext context_;
    QThreadPool workers_;
};

}  // namespace kestrin::devserver
