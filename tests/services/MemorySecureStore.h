// A SecureStore that keeps its items in memory, for tests and helpers that need a
// DeviceStorage but nothing of a real credential service. Never part of the app.
#pragma once

#include <QMutex>
#include <QString>
#include <map>

#include "services/storage/SecureStore.h"

namespace kestrin::services {

class MemorySecureStore final : public SecureStore {
public:
    QCoro::Task<std::optional<QString>> read(QString name) override;
    QCoro::Task<bool> write(QString name, QString value) override;
    QCoro::Task<bool> remove(QString name) override;

private:
    QMutex mutex_;
    std::map<QString, QString> items_;
};

}  // namespace kestrin::services
