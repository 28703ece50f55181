// Writing a whole buffer to a file, and putting a save file in place only when all of it
// reached the disk. On a disk that fills up, a large write first comes back short without an
// error; writing the rest makes the file system report its error.
#pragma once

#include <QFileDevice>
#include <QSaveFile>
#include <string_view>

namespace kestrin::services {

// True when all `size` bytes were written; false at the first failed write, with the file's
// error and message set.
inline bool writeWhole(QFileDevice& file, const char* data, qint64 size) {
    for (qint64 done = 0; done < size;) {
        const qint64 written = file.write(data + done, size - done);
        if (written <= 0 || file.error() != QFileDevice::NoError) return false;
        done += written;
    }
    return true;
}

inline bool writeWhole(QFileDevice& file, std::string_view bytes) {
    return writeWhole(file, bytes.data(), static_cast<qint64>(bytes.size()));
}

// Replaces the destination with the save file, only once its buffered bytes are written:
// when that last write fails (a full disk, a file size limit), QSaveFile::commit would still
// rename the cut-short file over the destination and report success.
inline bool commitWhole(QSaveFile& file) {
    if (!file.flush()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

}  // namespace kestrin::services
