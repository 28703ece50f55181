// A name is checked twice before the folder is touched: as text (FileRoutes' segment rules)
// and as a place (the canonical path must lie inside the canonical folder), so neither an odd
// spelling nor a symbolic link leads out of it.
#include "storage/BlueprintFiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "http/FileRoutes.h"
#include "services/WholeWrite.h"

namespace kestrin::devserver {

namespace {

// Copies file content through a bounded buffer while hashing it, and keeps a folder of files
// reached by checked names. BlueprintFolder::write sends the pieces from copyInPieces into a
// QSaveFile, which takes the final name only at the commit; open relies on existingFile to resolve
// links before it compares places. ChunkedReader goes the other way and presents chunks fetched by
// a callback as one seekable device.
constexpr qint64 kFilePieceBytes = 1024 * 1024;

}  // namespace

BlueprintFile copyInPieces(const QString& name, QIODevice& source, qint64 pieceBytes,
                           const std::function<void(const QByteArray& piece)>& sink) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    BlueprintFile file;
    file.name = name;
    QByteArray piece;
    while (true) {
        // The previous round may have shrunk the buffer to a short read, so it gets its full
        // length back. A short read does not end the loop; only 0 does.
        piece.resize(pieceBytes);
        const qint64 read = source.read(piece.data(), pieceBytes);
        if (read < 0) {
            throw std::runtime_error("cannot read " + name.toStdString() + ": " +
                                     source.errorString().toStdString());
        }
        if (read == 0) break;
        piece.resize(read);
        hash.addData(piece);
        file.size += read;
        // The buffer is reused in the next round, so a sink that keeps a piece needs its own
        // QByteArray, not the reference. An exception from the sink ends the copy and reaches the
        // caller.
        sink(piece);
    }
    file.sha256 = hash.result().toHex();
    return file;
}

std::optional<QByteArray> fileSha256(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // A read that stops before the end gives no hash, rather than the hash of a part.
    if (!hash.addData(&file)) return std::nullopt;
    return hash.result().toHex();
}

BlueprintFolder::BlueprintFolder(QString directory) : directory_(std::move(directory)) {}

std::optional<QString> BlueprintFolder::existingFile(const QString& name) const {
    if (!isSafeBlueprintName(name)) return std::nullopt;
    // canonicalFilePath() resolves links and is empty for a path that does not exist, so a missing
    // folder has no files.
    const QString root = QFileInfo(directory_).canonicalFilePath();
    if (root.isEmpty()) return std::nullopt;
    const QFileInfo file(QDir(root).filePath(name));
    const QString canonical = file.canonicalFilePath();
    // The added slash matters: with the root /data/files, a bare prefix test would also accept
    // /data/files-old/a.pdf.
    if (canonical.isEmpty() || !canonical.startsWith(root + QLatin1Char('/')) ||
        !QFileInfo(canonical).isFile()) {
        return std::nullopt;
    }
    return canonical;
}

std::unique_ptr<QFile> BlueprintFolder::open(const QString& name) const {
    const std::optional<QString> path = existingFile(name);
    if (!path) return nullptr;
    auto file = std::make_unique<QFile>(*path);
    if (!file->open(QIODevice::ReadOnly)) return nullptr;
    return file;
}

BlueprintFile BlueprintFolder::write(const QString& name, QIODevice& content) const {
    // New files lie directly in the folder, so any slash is refused on top of the general name
    // rules.
    if (!isSafeBlueprintName(name) || name.contains(QLatin1Char('/'))) {
        throw std::runtime_error("not a file name: " + name.toStdString());
    }
    if (!QDir().mkpath(directory_)) {
        throw std::runtime_error("cannot create " + directory_.toStdString());
    }
    // Bytes go to a temporary file first. If an exception leaves this method before the commit,
    // QSaveFile discards them and a file already under that name stays as it was.
    QSaveFile out(QDir(directory_).filePath(name));
    if (!out.open(QIODevice::WriteOnly)) {
        throw std::runtime_error("cannot write " + out.fileName().toStdString() + ": " +
                                 out.errorString().toStdString());
    }
    const BlueprintFile file =
        copyInPieces(name, content, kFilePieceBytes, [&out](const QByteArray& piece) {
            if (out.write(piece) != piece.size()) {
                throw std::runtime_error("cannot write " + out.fileName().toStdString() + ": " +
                                         out.errorString().toStdString());
            }
        });
    if (!services::commitWhole(out)) {
        throw std::runtime_error("cannot write " + out.fileName().toStdString() + ": " +
                                 out.errorString().toStdString());
    }
    return file;
}

void BlueprintFolder::remove(const QString& name) const {
    if (!isSafeBlueprintName(name) || name.contains(QLatin1Char('/'))) return;
    QFile::remove(QDir(directory_).filePath(name));
}

bool BlueprintFolder::contains(const QString& name) const {
    const QFileInfo file(QDir(directory_).filePath(name));
    // exists() follows links and is false for one whose target is gone; isSymLink() makes such a
    // name count as taken too.
    return file.exists() || file.isSymLink();
}

// chunkBytes must be above 0, since readData divides by it.
ChunkedReader::ChunkedReader(qint64 size, qint64 chunkBytes, ChunkSource chunk)
    : size_(size), chunkBytes_(chunkBytes), chunk_(std::move(chunk)) {}

qint64 ChunkedReader::readData(char* data, qint64 maxSize) {
    const qint64 at = pos();
    if (at >= size_) return 0;
    // With size 2500 and chunks of 1000, position 2300 falls in chunk 2, which must hold min(1000,
    // 500) = 500 bytes; reading starts at offset 300 and gives at most 200.
    const qint64 index = at / chunkBytes_;
    if (index != heldIndex_) {
        held_ = chunk_(index);
        heldIndex_ = index;
        const qint64 expected = std::min(chunkBytes_, size_ - index * chunkBytes_);
        if (held_.size() != expected) {
            // Forgetting the chunk makes the next read fetch it again instead of serving bytes of
            // the wrong length.
            heldIndex_ = -1;
            held_.clear();
            setErrorString(QStringLiteral("chunk %1 of the file is missing").arg(index));
            return -1;
        }
    }
    const qint64 offset = at - index * chunkBytes_;
    // One call stops at the end of the held chunk; the following call moves on to the next index.
    const qint64 count = std::min(maxSize, qint64(held_.size()) - offset);
    std::memcpy(data, held_.constData() + offset, std::size_t(count));
    return count;
}

}  // namespace kestrin::devserver
