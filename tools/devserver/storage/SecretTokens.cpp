// Secrets come from QRandomGenerator::system(), which reads the operating system's source.
#include "storage/SecretTokens.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <vector>

namespace kestrin::devserver {

QByteArray randomBytes(int count) {
    std::vector<quint32> words(static_cast<std::size_t>((count + 3) / 4));
    QRandomGenerator::system()->fillRange(words.data(), static_cast<qsizetype>(words.size()));
    return QByteArray(reinterpret_cast<const char*>(words.data()), count);
}

QByteArray randomHex(int count) {
    return randomBytes(count).toHex();
}

QByteArray sha256Hex(QByteArrayView data) {
    return QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex();
}

}  // namespace kestrin::devserver
