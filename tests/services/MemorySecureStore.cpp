#include "MemorySecureStore.h"

#include <QMutexLocker>

namespace kestrin::services {

QCoro::Task<std::optional<QString>> MemorySecureStore::read(QString name) {
    QMutexLocker lock(&mutex_);
    const auto found = items_.find(name);
    if (found == items_.end()) co_return std::nullopt;
    // A copy: QCoro moves from whatever co_return names, even a stored value.
    co_return std::optional<QString>(found->second);
}

QCoro::Task<bool> MemorySecureStore::write(QString name, QString value) {
    QMutexLocker lock(&mutex_);
    items_[name] = value;
    co_return true;
}

QCoro::Task<bool> MemorySecureStore::remove(QString name) {
    QMutexLocker lock(&mutex_);
    items_.erase(name);
    co_return true;
}

}  // namespace kestrin::services
