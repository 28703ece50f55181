// The app's key-value settings store: one INI file, read and written through QSettings.
// Values are texts or byte blobs (UTF-8 JSON). Every write is flushed to disk before it
// returns and reports whether it got there; QSettings replaces the file atomically (a
// temporary file renamed over it, under a lock file that a crashed writer does not leave
// blocking), so a crash mid-write leaves the old or the new content, never a mix.
//
// Safe to use from several threads: each call is one locked step.
#pragma once

#include <QByteArray>
#include <QMutex>
#include <QString>
#include <memory>
#include <optional>

class QSettings;

namespace kestrin::services {

class SettingsStore {
public:
    explicit SettingsStore(QString settingsFile);
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    QString fileName() const { return fileName_; }

    bool contains(const QString& key) const;
    // The text under `key`; absent when there is none or the value is not text.
    std::optional<QString> text(const QString& key) const;
    // The bytes under `key` (a text value reads as its UTF-8 bytes); absent when there is none.
    std::optional<QByteArray> bytes(const QString& key) const;

    // Each returns true only when the change reached the file.
    bool setText(const QString& key, const QString& value);
    bool setBytes(const QString& key, const QByteArray& value);
    bool remove(const QString& key);

private:
    void startWrite();
    bool flush();

    QString fileName_;
    mutable QMutex mutex_;
    std::unique_ptr<QSettings> settings_;
};

}  // namespace kestrin::services
