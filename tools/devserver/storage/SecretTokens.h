// Random secrets (session ids, remember tokens) and the one-way form they are stored in.
#pragma once

#include <QByteArray>
#include <QByteArrayView>

namespace kestrin::devserver {

// `count` bytes from the system's cryptographically secure generator.
QByteArray randomBytes(int count);

// `count` random bytes as lower-case hexadecimal text (2 * count characters).
QByteArray randomHex(int count);

// SHA-256 as lower-case hexadecimal: what the database keeps instead of a token.
QByteArray sha256Hex(QByteArrayView data);

}  // namespace kestrin::devserver
