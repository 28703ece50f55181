// PBKDF2 through Qt's digestor; the salt and the derived key are 16 and 32 bytes.
#include "storage/PasswordHashing.h"

#include <QCryptographicHash>
#include <QPasswordDigestor>

#include "storage/SecretTokens.h"

namespace kestrin::devserver {

namespace {

const QString kAlgorithm = QStringLiteral("pbkdf2-sha256");
constexpr int kSaltBytes = 16;
constexpr int kKeyBytes = 32;
constexpr int kMaxIterations = 10'000'000;

QByteArray derive(const QString& password, const QByteArray& salt, int iterations) {
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt,
                                              iterations, kKeyBytes);
}

}  // namespace

PasswordHash hashPassword(const QString& password) {
    PasswordHash out;
    out.algorithm = kAlgorithm;
    out.iterations = kPasswordIterations;
    out.salt = randomBytes(kSaltBytes);
    out.hash = derive(password, out.salt, out.iterations);
    return out;
}

bool verifyPassword(const QString& password, const PasswordHash& stored) {
    if (stored.algorithm != kAlgorithm) return false;
    if (stored.iterations < 1 || stored.iterations > kMaxIterations) return false;
    if (stored.salt.isEmpty() || stored.hash.size() != kKeyBytes) return false;
    return constantTimeEquals(derive(password, stored.salt, stored.iterations), stored.hash);
}

void spendPasswordCheckTime(const QString& password) {
    static const QByteArray salt = randomBytes(kSaltBytes);
    [[maybe_unused]] const QByteArray unused = derive(password, salt, kPasswordIterations);
}

bool constantTimeEquals(const QByteArray& a, const QByteArray& b) {
    if (a.size() != b.size()) return false;
    unsigned char difference = 0;
    for (qsizetype i = 0; i < a.size(); ++i) {
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    }
    return difference == 0;
}

}  // namespace kestrin::devserver
