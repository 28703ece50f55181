// The platform's credential store for the app's secrets, one text item per name. Reads and
// writes are asynchronous: a credential service can take seconds to answer, and the event loop
// must never wait on it.
//
// An unavailable store behaves as an empty one that keeps nothing: reads give no value and
// writes report false. A secret is never written anywhere else instead.
#pragma once

#include <QCoroTask>
#include <QString>
#include <optional>

namespace kestrin::services {

class SecureStore {
public:
    virtual ~SecureStore() = default;

    virtual QCoro::Task<std::optional<QString>> read(QString name) = 0;
    // True when the store kept the value.
    virtual QCoro::Task<bool> write(QString name, QString value) = 0;
    // True when no item of that name is left (also when there was none).
    virtual QCoro::Task<bool> remove(QString name) = 0;
};

}  // namespace kestrin::services
