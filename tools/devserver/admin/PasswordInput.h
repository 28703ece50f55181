// Where an administration command gets a password from: never the command line. A file of
// one line ("-" is standard input), a generated one, or one line read from standard input
// (without echo when it is a terminal). Every password has at least 10 characters.
#pragma once

#include <QString>
#include <optional>

namespace kestrin::devserver {

inline constexpr int kShortestPassword = 10;

struct PasswordChoice {
    std::optional<QString> file;  // "-": standard input
    bool random = false;
};

// The password, its line break dropped; throws AdminError when it cannot be read or is too
// short. A generated one is not printed here: the command prints it once it is stored.
QString readPassword(const PasswordChoice& choice);

// 20 characters of letters and digits, without the ones easily mistaken for others, from the
// system's secure generator.
QString randomPassword();

}  // namespace kestrin::devserver
