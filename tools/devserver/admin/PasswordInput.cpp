// A file must hold the one line and nothing after it, so a password is never cut short
// silently; standard input gives one line and is not read further.
#include "admin/PasswordInput.h"

#include <termios.h>
#include <unistd.h>

#include <QFile>
#include <cstdio>
#include <iostream>
#include <string>

#include "admin/AdminOutput.h"
#include "storage/SecretTokens.h"

namespace kestrin::devserver {

namespace {

constexpr qint64 kLongestPasswordFile = 64 * 1024;
constexpr int kRandomLength = 20;
const char kRandomAlphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789";

QString withoutLineBreak(QByteArray line) {
    if (line.endsWith('\n')) line.chop(1);
    if (line.endsWith('\r')) line.chop(1);
    return QString::fromUtf8(line);
}

// One line of standard input; without echo, and asked for, when a person types it.
QString standardInputLine() {
    const bool terminal = ::isatty(STDIN_FILENO) == 1;
    termios saved{};
    if (terminal && ::tcgetattr(STDIN_FILENO, &saved) == 0) {
        termios quiet = saved;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
        std::fputs("Password: ", stderr);
    }
    std::string line;
    const bool read = static_cast<bool>(std::getline(std::cin, line));
    if (terminal) {
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
        std::fputc('\n', stderr);
    }
    if (!read) throw AdminError(QStringLiteral("no password on standard input"));
    return withoutLineBreak(QByteArray::fromStdString(line));
}

QString fileLine(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw AdminError(
            QStringLiteral("cannot read the password file %1: %2").arg(path, file.errorString()));
    }
    const QByteArray bytes = file.read(kLongestPasswordFile + 1);
    if (bytes.size() > kLongestPasswordFile) {
        throw AdminError(QStringLiteral("the password file %1 is too long").arg(path));
    }
    const qsizetype lineEnd = bytes.indexOf('\n');
    if (lineEnd >= 0 && !bytes.mid(lineEnd + 1).trimmed().isEmpty()) {
        throw AdminError(QStringLiteral("the password file %1 holds more than one line").arg(path));
    }
    return withoutLineBreak(lineEnd >= 0 ? bytes.left(lineEnd + 1) : bytes);
}

}  // namespace

QString randomPassword() {
    constexpr int kAlphabet = int(sizeof(kRandomAlphabet)) - 1;
    // Bytes at or above the largest multiple of the alphabet's size are skipped, so that
    // every character is equally likely.
    constexpr int kUsable = 256 - 256 % kAlphabet;
    QString out;
    while (out.size() < kRandomLength) {
        for (const char byte : randomBytes(kRandomLength)) {
            const int value = static_cast<unsigned char>(byte);
            if (value < kUsable && out.size() < kRandomLength) {
                out += QLatin1Char(kRandomAlphabet[value % kAlphabet]);
            }
        }
    }
    return out;
}

QString readPassword(const PasswordChoice& choice) {
    if (choice.random) return randomPassword();
    const QString password = !choice.file || *choice.file == QLatin1String("-")
                                 ? standardInputLine()
                                 : fileLine(*choice.file);
    if (password.toUcs4().size() < kShortestPassword) {
        throw AdminError(
            QStringLiteral("the password must have at least %1 characters").arg(kShortestPassword));
    }
    return password;
}

}  // namespace kestrin::devserver
