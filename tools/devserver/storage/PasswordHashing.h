// Password storage: PBKDF2-HMAC-SHA256 with a random salt per user. The algorithm and the
// iteration count are stored with each hash, so stronger settings can come later without
// invalidating the passwords already stored.
#pragma once

#include <QByteArray>
#include <QString>

namespace kestrin::devserver {

struct PasswordHash {
    QString algorithm;
    int iterations = 0;
    QByteArray salt;
    QByteArray hash;
};

inline constexpr int kPasswordIterations = 100'000;

// A fresh salt from the system's secure generator every time.
PasswordHash hashPassword(const QString& password);

// Recomputes with the stored settings and compares in constant time. Unknown algorithms and
// absurd iteration counts fail.
bool verifyPassword(const QString& password, const PasswordHash& stored);

// The same work as one verification, for an e-mail address that has no user, so the answer
// time does not tell which addresses exist.
void spendPasswordCheckTime(const QString& password);

// Equal length and bytes, in time that depends only on the length.
bool constantTimeEquals(const QByteArray& a, const QByteArray& b);

}  // namespace kestrin::devserver
