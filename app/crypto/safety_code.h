// Safety codes: forty digits that two users compare to check the public keys of their conversation.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <string_view>

namespace kavo::crypto {

// The domain labels hashed in front of the keys, so that the two versions of a code never coincide.
// Twenty ASCII characters each, ending in a line feed; every device that compares codes uses these bytes.
struct SafetyCodeLabels {
    static constexpr std::string_view version1 = "kavo-safety-code-v1\n";
    static constexpr std::string_view version2 = "kavo-safety-code-v2\n";
};
static_assert(SafetyCodeLabels::version1.size() == 20 && SafetyCodeLabels::version2.size() == 20);

// One user's side of a code that covers linked computers.
struct SafetyCodeParty {
    QString phoneKey;
    QStringList computerKeys;

    // Trimmed, without empty keys, the phone key and repeats, in ascending order.
    [[nodiscard]] QStringList sortedComputerKeys() const;
    // The trimmed phone key and the sorted computer keys, joined with ",".
    [[nodiscard]] QString line() const;
};

// Version 1: two single keys; either order gives the same code. The keys' characters are not checked.
[[nodiscard]] QString safetyCode(const QString& keyA, const QString& keyB);

// Version 2, or version 1 when neither side has a computer. ArgumentError "A safety code needs both phone
// keys", or naming "key" with "not a public key" for a malformed key.
[[nodiscard]] QString safetyCodeForDevices(const SafetyCodeParty& partyA, const SafetyCodeParty& partyB);

// Eight groups of five digits from a 32-byte digest.
[[nodiscard]] QString safetyCodeDigits(const QByteArray& digest);

} // namespace kavo::crypto
