// Blueprint files as the storage keeps them: copied in pieces with their size and SHA-256
// counted on the way, as files of the data folder's "files" directory (SQLite), or as chunks
// of a database table read back through a device (PostgreSQL). Never a whole file in memory.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QIODevice>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "storage/StorageRecords.h"

namespace kestrin::devserver {

// Reads `source` from its position to its end in pieces of at most `pieceBytes`, hands each
// to `sink`, and gives the size and SHA-256 of all of them. Throws std::runtime_error when
// `source` fails to read.
BlueprintFile copyInPieces(const QString& name, QIODevice& source, qint64 pieceBytes,
                           const std::function<void(const QByteArray& piece)>& sink);

// The SHA-256 (lower-case hex) of a file's bytes, read in pieces; absent when it cannot be
// read.
std::optional<QByteArray> fileSha256(const QString& path);

// The files folder, reached only by names that stay inside it.
class BlueprintFolder {
public:
    explicit BlueprintFolder(QString directory);

    // The path of the file `name`, when it lies inside the folder (links resolved) and is a
    // regular file.
    std::optional<QString> existingFile(const QString& name) const;
    // The file, open for reading; null when existingFile() has none.
    std::unique_ptr<QFile> open(const QString& name) const;
    // Writes the bytes of `content` as the file `name`: the whole file appears at once or not
    // at all. Throws std::runtime_error when it cannot.
    BlueprintFile write(const QString& name, QIODevice& content) const;
    void remove(const QString& name) const;
    // Whether anything (a file, a folder, a link) has that name in the folder.
    bool contains(const QString& name) const;

private:
    QString directory_;
};

// A stored file's bytes read chunk by chunk through `chunk(index)`, each chunk
// `chunkBytes` long but the last. Random access; at most one chunk is held.
class ChunkedReader : public QIODevice {
public:
    using ChunkSource = std::function<QByteArray(qint64 index)>;
    ChunkedReader(qint64 size, qint64 chunkBytes, ChunkSource chunk);

    bool isSequential() const override { return false; }
    qint64 size() const override { return size_; }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    qint64 size_;
    qint64 chunkBytes_;
    ChunkSource chunk_;
    qint64 heldIndex_ = -1;
    QByteArray held_;
};

}  // namespace kestrin::devserver
