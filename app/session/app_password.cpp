// Hashing and verification of the app password.
#include "session/app_password.h"

#include "base/bytes.h"
#include "base/errors.h"
#include "crypto/crypto_primitives.h"
#include "crypto/random_source.h"
#include "session/password_kdf.h"

#include <QStringList>

#include <algorithm>

namespace kavo {

namespace {

const QString kScheme = QStringLiteral("pbkdf2-sha256");

struct StoredHash {
    int iterations = 0;
    QByteArray salt;
    QByteArray key;
};

// Every field checked; none for anything that is not a hash this program could have written.
std::optional<StoredHash> parseStoredHash(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char(':'));
    if (parts.size() != 4 || parts[0] != kScheme) return std::nullopt;
    const bool digitsOnly = !parts[1].isEmpty() && parts[1].size() <= 9
                            && std::all_of(parts[1].begin(), parts[1].end(),
                                           [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
    bool parsed = false;
    const int iterations = digitsOnly ? parts[1].toInt(&parsed) : 0;
    if (!parsed || iterations < appPasswordMinIterations || iterations > appPasswordMaxIterations)
        return std::nullopt;
    StoredHash hash;
    hash.iterations = iterations;
    try {
        hash.salt = fromBase64(QStringView(parts[2]));
        hash.key = fromBase64(QStringView(parts[3]));
    } catch (const FormatError&) {
        return std::nullopt;
    }
    if (hash.salt.size() != appPasswordSaltBytes || hash.key.size() != appPasswordKeyBytes) return std::nullopt;
    return hash;
}

} // namespace

QCoro::Task<QString> hashAppPassword(std::shared_ptr<PasswordKdfChannel> kdf, QThreadPool& fallback, QString password, int iterations,
                                     std::optional<QByteArray> saltBytes)
{
    const QByteArray salt = saltBytes ? *saltBytes : crypto::drawRandom(crypto::secureRandomSource(), appPasswordSaltBytes);
    const QByteArray key = co_await deriveAppPasswordKey(std::move(kdf), fallback, password.toUtf8(), salt, iterations);
    co_return kScheme + QLatin1Char(':') + QString::number(iterations) + QLatin1Char(':') + toBase64(salt)
        + QLatin1Char(':') + toBase64(key);
}

QCoro::Task<bool> verifyAppPassword(std::shared_ptr<PasswordKdfChannel> kdf, QThreadPool& fallback, QString password,
                                  QString storedHash)
{
    const std::optional<StoredHash> stored = parseStoredHash(storedHash);
    if (!stored) co_return false;
    const QString again = co_await hashAppPassword(std::move(kdf), fallback, password, stored->iterations, stored->salt);
    const std::optional<StoredHash> entered = parseStoredHash(again);
    co_return entered && crypto::bytesEqual(entered->key, stored->key);
}

bool isValidAppPassword(const QString& password)
{
    return password.trimmed().size() >= 6;
}

} // namespace kavo
