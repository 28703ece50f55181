// The drawings manifest's own file beside the settings file. It is by far the largest thing
// the app stores (every drawing with its markups and merge base), so it is kept out of the
// settings INI: writing it there rewrote and re-escaped the whole INI on every settings change,
// and reading any setting meant parsing it first. Writes replace the file atomically (a
// temporary file flushed to disk and renamed over it), so a crash leaves the old or the new
// manifest, never a mix.
//
// Several processes may share one data folder (the app and `kestrin session`, two app
// instances started at once), so every write is a read-modify-write done while holding the
// lock file beside the manifest (QLockFile: a lock left by a process that died is taken over).
//
// Safe to use from several threads: each call is one locked step.
#pragma once

#include <QByteArray>
#include <QMutex>
#include <QString>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

namespace kestrin::services {

class ManifestFile {
public:
    explicit ManifestFile(QString path);

    QString path() const { return path_; }
    bool exists() const;
    // The file's bytes; absent when there is no file or it cannot be read.
    std::optional<QByteArray> read() const;
    // True only when the new content reached the disk and replaced the old.
    bool write(const QByteArray& bytes);

    // The manifest as an update finds it.
    struct Current {
        // The file is as this object last read or wrote it, and `bytes` was not read.
        bool unchanged = false;
        // The file's bytes; absent when there is no file (or `unchanged`).
        std::optional<QByteArray> bytes;
    };
    // Under the lock file: hands `change` the manifest as it is now and writes what it returns.
    // With `skipUnchanged`, a file still as this object last read or wrote it is not read again.
    // False, and nothing written, when the lock cannot be had, the file cannot be read, or the
    // new content does not reach the disk.
    bool update(const std::function<QByteArray(const Current&)>& change, bool skipUnchanged);

private:
    // What tells one version of the file from another: its size and modification time (a write
    // replaces the file, so its time changes).
    struct Version {
        bool exists = false;
        std::uintmax_t size = 0;
        std::chrono::file_clock::duration modified{};

        friend bool operator==(const Version&, const Version&) = default;
    };
    Version version() const;
    std::optional<QByteArray> readLocked() const;
    bool writeLocked(const QByteArray& bytes);

    QString path_;
    mutable QMutex mutex_;
    // The file as this object last read or wrote it; none before either.
    mutable std::optional<Version> seen_;
};

}  // namespace kestrin::services
