/*
 * Keeps settings in one INI file, with every read and write below holding the same mutex from
 * start to end. A write first lets startWrite() drop a QSettings object left in error, then makes
 * its change, then returns what flush() learns from the sync. Both helpers expect mutex_ to be
 * held already; QMutex is not recursive, so locking inside them would deadlock.
 */
#include "services/storage/SettingsStore.h"

#include <QMutexLocker>
#include <QSettings>
#include <QVariant>

namespace kestrin::services {

// fileName_ is declared before settings_ in the class, so it already holds the moved path when
// QSettings is built from it.
SettingsStore::SettingsStore(QString settingsFile)
    : fileName_(std::move(settingsFile)),
      settings_(std::make_unique<QSettings>(fileName_, QSettings::IniFormat)) {}

// Defined here because the header only forward-declares QSettings, and unique_ptr needs the
// complete type to delete it.
SettingsStore::~SettingsStore() = default;

bool SettingsStore::contains(const QString& key) const {
    QMutexLocker lock(&mutex_);
    return settings_->contains(key);
}

std::optional<QString> SettingsStore::text(const QString& key) const {
    QMutexLocker lock(&mutex_);
    const QVariant value = settings_->value(key);
    // A missing key gives an invalid QVariant, whose type is not QString either, so one test
    // covers both absences.
    if (value.typeId() != QMetaType::QString) return std::nullopt;
    return value.toString();
}

std::optional<QByteArray> SettingsStore::bytes(const QString& key) const {
    QMutexLocker lock(&mutex_);
    const QVariant value = settings_->value(key);
    switch (value.typeId()) {
        case QMetaType::QByteArray:
            return value.toByteArray();
        case QMetaType::QString:
            return value.toString().toUtf8();
        default:
            return std::nullopt;
    }
}

bool SettingsStore::setText(const QString& key, const QString& value) {
    QMutexLocker lock(&mutex_);
    startWrite();
    settings_->setValue(key, value);
    return flush();
}

bool SettingsStore::setBytes(const QString& key, const QByteArray& value) {
    QMutexLocker lock(&mutex_);
    startWrite();
    settings_->setValue(key, value);
    return flush();
}

bool SettingsStore::remove(const QString& key) {
    QMutexLocker lock(&mutex_);
    startWrite();
    settings_->remove(key);
    return flush();
}

void SettingsStore::startWrite() {
    // QSettings keeps the first error it met (even one from reading at construction) for the
    // object's whole life; a fresh object lets this write report its own outcome.
    if (settings_->status() != QSettings::NoError) {
        settings_ = std::make_unique<QSettings>(fileName_, QSettings::IniFormat);
    }
}

bool SettingsStore::flush() {
    settings_->sync();
    return settings_->status() == QSettings::NoError;
}

}  // namespace kestrin::services
