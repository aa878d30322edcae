// The app password's stored hash "pbkdf2-sha256:<iterations>:<salt>:<key>", its verification and the
// rule a new app password must meet.
#pragma once

#include <QByteArray>
#include <QString>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

class QThreadPool;

namespace kavo {

class PasswordKdfChannel;

inline constexpr int appPasswordIterations = 240000;
inline constexpr int appPasswordMinIterations = 1000;
inline constexpr int appPasswordMaxIterations = 2000000;
inline constexpr qsizetype appPasswordSaltBytes = 16;

// The four-field hash of the exact password text (UTF-8, untrimmed); a fresh 16-byte salt when none.
// The derivation's fallback pool stays until the task ends.
[[nodiscard]] QCoro::Task<QString> hashAppPassword(std::shared_ptr<PasswordKdfChannel> kdf, QThreadPool& fallback, QString password,
                                                   int iterations = appPasswordIterations,
                                                   std::optional<QByteArray> saltBytes = std::nullopt);

// True when the password matches; false for a wrong password or a malformed stored hash. A failing
// derivation is not a mismatch: it propagates.
[[nodiscard]] QCoro::Task<bool> verifyAppPassword(std::shared_ptr<PasswordKdfChannel> kdf, QThreadPool& fallback,
                                                  QString password, QString storedHash);

// At least six UTF-16 code units once leading and trailing white space is trimmed.
[[nodiscard]] bool isValidAppPassword(const QString& password);

} // namespace kavo
