// SecureStore over the platform's credential service through QtKeychain (the Secret Service
// on Linux desktops, the Keychain or Keystore on phones). Items live under one service name,
// each keyed by its item name. Jobs run asynchronously; the caller's coroutine resumes when the
// service answers, so a slow or locked service never stalls the event loop.
//
// There is deliberately no fallback: when the service is unavailable, reads give nothing and
// writes report false, rather than putting a secret into a plain file.
#pragma once

#include <QString>

#include "services/storage/SecureStore.h"

namespace kestrin::services {

class KeychainSecureStore final : public SecureStore {
public:
    static constexpr auto defaultServiceName = "KestrinDrawings";

    explicit KeychainSecureStore(QString serviceName = QString::fromLatin1(defaultServiceName));

    QCoro::Task<std::optional<QString>> read(QString name) override;
    QCoro::Task<bool> write(QString name, QString value) override;
    QCoro::Task<bool> remove(QString name) override;

private:
    QString serviceName_;
};

}  // namespace kestrin::services
