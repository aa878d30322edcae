// Safety code hashing: a domain label, the two sides in ascending order, SHA-256, forty digits.
#include "crypto/safety_code.h"

#include "base/errors.h"
#include "crypto/crypto_primitives.h"

#include <QRegularExpression>

#include <algorithm>

namespace kavo::crypto {
namespace {

// Turns public key texts into forty digits that do not depend on which user is named first. Each
// side becomes one line of text; the two lines are ordered, put behind a label and hashed, and the
// digest is cut into groups. The device form trims and filters its keys, falls back to the two-key
// form if no computer key remains, and checks characters only when one does.
bool looksLikeKey(const QString& key)
{
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9+/=_-]+")));
    return pattern.match(key).hasMatch();
}

QString codeOf(std::string_view label, QString first, QString second)
{
    if (second < first) std::swap(first, second);
    QByteArray input(label.data(), static_cast<qsizetype>(label.size()));
    input += first.toUtf8();
    input += '\n';
    input += second.toUtf8();
    return safetyCodeDigits(sha256(input));
}

void requireKey(const QString& key)
{
    if (!looksLikeKey(key)) throw ArgumentError("key: not a public key: " + key.toStdString());
}

} // namespace

QStringList SafetyCodeParty::sortedComputerKeys() const
{
    const QString phone = phoneKey.trimmed();
    QStringList keys;
    for (const QString& key : computerKeys) {
        const QString trimmed = key.trimmed();
        // Comparing after trimming makes "K" and " K " one key.
        if (!trimmed.isEmpty() && trimmed != phone && !keys.contains(trimmed)) keys.append(trimmed);
    }
    std::sort(keys.begin(), keys.end());
    return keys;
}

QString SafetyCodeParty::line() const
{
    QStringList parts{phoneKey.trimmed()};
    parts += sortedComputerKeys();
    return parts.join(QLatin1Char(','));
}

QString safetyCodeDigits(const QByteArray& digest)
{
    // The loops below read bytes 0 to 31, so a shorter digest would be read past its end.
    if (digest.size() != sha256Bytes) throw ArgumentError("A safety code needs a 32-byte digest");
    QStringList groups;
    for (int i = 0; i < 8; ++i) {
        std::uint32_t value = 0;
        // Big-endian; the cast keeps bytes above 127 from being sign-extended. Bytes 00 01 86 A5
        // give 100005, which is printed as 00005.
        for (int k = 0; k < 4; ++k) value = (value << 8) | static_cast<unsigned char>(digest[4 * i + k]);
        groups.append(QStringLiteral("%1").arg(value % 100000u, 5, 10, QLatin1Char('0')));
    }
    return groups.join(QLatin1Char(' '));
}

QString safetyCode(const QString& keyA, const QString& keyB)
{
    return codeOf(SafetyCodeLabels::version1, keyA.trimmed(), keyB.trimmed());
}

QString safetyCodeForDevices(const SafetyCodeParty& partyA, const SafetyCodeParty& partyB)
{
    const QString phoneA = partyA.phoneKey.trimmed();
    const QString phoneB = partyB.phoneKey.trimmed();
    if (phoneA.isEmpty() || phoneB.isEmpty()) throw ArgumentError("A safety code needs both phone keys");
    const QStringList computersA = partyA.sortedComputerKeys();
    const QStringList computersB = partyB.sortedComputerKeys();
    // The lists are already filtered, so a side whose only computer key repeats its phone key
    // counts as having none.
    if (computersA.isEmpty() && computersB.isEmpty()) return safetyCode(phoneA, phoneB);
    // The accepted characters exclude the comma and line feed that separate keys and sides, so
    // different key lists cannot join into the same hashed text.
    requireKey(phoneA);
    for (const QString& key : computersA) requireKey(key);
    requireKey(phoneB);
    for (const QString& key : computersB) requireKey(key);
    return codeOf(SafetyCodeLabels::version2, partyA.line(), partyB.line());
}

} // namespace kavo::crypto
