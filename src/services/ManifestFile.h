// The drawings manifest's own file beside the settings file. It is by far the largest thing
// the app stores (every drawing with its markups and merge base), so it is kept out of the
// settings INI: writing it there rewrote and re-escaped the whole INI on every settings change,
// and reading any setting meant parsing it first. Writes replace the file atomically (a
// temporary file flushed to disk and renamed over it), so a crash leaves the old or the new
// manifest, never a mix.
//
// Safe to use from several threads: each call is one locked step.
#pragma once

#include <QByteArray>
#include <QMutex>
#include <QString>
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

private:
    QString path_;
    mutable QMutex mutex_;
};

}  // namespace kestrin::services
