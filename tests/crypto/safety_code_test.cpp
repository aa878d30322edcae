// Safety codes: symmetry, trimming, the fall-back to version 1, computer keys and malformed keys.
#include "crypto/crypto_primitives.h"
#include "crypto/safety_code.h"

#include "base/bytes.h"
#include "base/errors.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace kavo;
using namespace kavo::crypto;

namespace {

// Checks the digits of a safety code and the rules for the keys that go into it, using four fixed
// base64 keys. safetyCode takes two phone keys, safetyCodeForDevices takes a phone key and its
// computers per side, and both must agree when neither side has a computer. Refused keys go
// through argumentFailure, which turns the exception into text to compare. The last test hands a
// prepared digest to safetyCodeDigits, so the digit arithmetic is checked apart from the keys.
const QString kPhoneA = QStringLiteral("2J47rXlDfb7Z+ENBgwT0YP8Fx/6B/kqVd6gEy5Nn/2Y=");
const QString kPhoneB = QStringLiteral("ST6C/HRGSlkmiBdiPSBTxeuOLMSpiLT+4XnsawENUx0=");
const QString kComputerA = QStringLiteral("hSDwCYkwp1R0i33ctD73Wg2/Og0mOBr066SpjqqbTmo=");
const QString kComputerB = QStringLiteral("3p7bfXt9wbTTW2HC7OQ1Nz+DQ8hbeGdNrfx+FG+IK08=");

// Gives the message of the ArgumentError, or "no failure" when a code was made, so one comparison
// covers both outcomes. Other exceptions are not caught and fail the calling test.
std::string argumentFailure(const SafetyCodeParty& a, const SafetyCodeParty& b)
{
    try {
        (void)safetyCodeForDevices(a, b);
    } catch (const ArgumentError& error) {
        return error.message();
    }
    return "no failure";
}

TEST(SafetyCode, KnownCodesFixTheLabels)
{
    EXPECT_EQ(safetyCode(kPhoneA, kPhoneB), "01256 85445 39821 13286 73693 13327 40666 69661");
    EXPECT_EQ(safetyCodeForDevices({kPhoneA, {kComputerA}}, {kPhoneB, {}}),
              "43484 45603 18241 20483 10167 79288 42159 14682");
}

TEST(SafetyCode, SameFromBothSidesAndTrimmed)
{
    const QString code = safetyCode(kPhoneA, kPhoneB);
    EXPECT_TRUE(QRegularExpression("^\\d{5}( \\d{5}){7}$").match(code).hasMatch()) << code.toStdString();
    EXPECT_EQ(safetyCode(kPhoneB, kPhoneA), code);
    EXPECT_EQ(safetyCode(" " + kPhoneA + "\n", "\t" + kPhoneB + "\r\n"), code);
    const SafetyCodeParty a{kPhoneA, {kComputerA}};
    const SafetyCodeParty b{kPhoneB, {kComputerB}};
    EXPECT_EQ(safetyCodeForDevices(a, b), safetyCodeForDevices(b, a));
}

TEST(SafetyCode, WithoutComputersItIsTheVersion1Code)
{
    const QString code = safetyCode(kPhoneA, kPhoneB);
    EXPECT_EQ(safetyCodeForDevices({kPhoneA, {}}, {kPhoneB, {}}), code);
    // The phone key itself, an empty key and blanks are no computers.
    EXPECT_EQ(safetyCodeForDevices({kPhoneA, {" " + kPhoneA, "", "  "}}, {kPhoneB, {kPhoneB}}), code);
}

TEST(SafetyCode, AddingOrRemovingAComputerChangesTheCode)
{
    const QString none = safetyCodeForDevices({kPhoneA, {}}, {kPhoneB, {}});
    const QString one = safetyCodeForDevices({kPhoneA, {kComputerA}}, {kPhoneB, {}});
    const QString two = safetyCodeForDevices({kPhoneA, {kComputerA}}, {kPhoneB, {kComputerB}});
    EXPECT_NE(none, one);
    EXPECT_NE(one, two);
    EXPECT_NE(none, two);
    // The same computer on the other side is another code; order and repeats of computers do not matter.
    EXPECT_NE(one, safetyCodeForDevices({kPhoneA, {}}, {kPhoneB, {kComputerA}}));
    // The second entry equals the first only once its blank is trimmed, so repeats have to be
    // dropped after trimming, not before.
    EXPECT_EQ(two, safetyCodeForDevices({kPhoneA, {kComputerA, " " + kComputerA}}, {kPhoneB, {kComputerB}}));
    // Ascending ASCII order: "3p7b..." before "hSDw...".
    const SafetyCodeParty both{kPhoneA, {kComputerA, kComputerB}};
    EXPECT_EQ(both.sortedComputerKeys(), QStringList({kComputerB, kComputerA}));
    EXPECT_EQ(both.line(), kPhoneA + "," + both.sortedComputerKeys().join(","));
}

TEST(SafetyCode, MalformedAndMissingKeys)
{
    // A phone key of blanks counts as missing, and a computer on the same side does not stand in
    // for it.
    EXPECT_EQ(argumentFailure({"  ", {kComputerA}}, {kPhoneB, {}}), "A safety code needs both phone keys");
    EXPECT_EQ(argumentFailure({kPhoneA, {}}, {"", {}}), "A safety code needs both phone keys");
    EXPECT_EQ(argumentFailure({kPhoneA, {"abc def"}}, {kPhoneB, {}}), "key: not a public key: abc def");
    EXPECT_EQ(argumentFailure({kPhoneA, {kComputerA}}, {"bad*key", {}}), "key: not a public key: bad*key");
    // URL-safe base64 passes the key check.
    EXPECT_EQ(argumentFailure({kPhoneA, {"ab-_cd=="}}, {kPhoneB, {}}), "no failure");
}

TEST(SafetyCode, DigitGroups)
{
    QByteArray digest(32, '\0');
    // 100000 * 7 = 700000 = 0x000AAE60: a multiple of 100000 gives "00000".
    digest[1] = 0x0A;
    digest[2] = static_cast<char>(0xAE);
    digest[3] = 0x60;
    digest[7] = 42;
    const QString code = safetyCodeDigits(digest);
    EXPECT_EQ(code, "00000 00042 00000 00000 00000 00000 00000 00000");
    // The bytes must be read as an unsigned 32-bit number; read as signed, four 0xFF bytes would
    // be -1.
    digest.fill(static_cast<char>(0xFF));
    // 4294967295 mod 100000
    EXPECT_EQ(safetyCodeDigits(digest).left(5), "67295");
}

} // namespace
