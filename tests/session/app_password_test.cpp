// App password hashes: the stored form, the field checks of verification, the validity rule and the
// answers of the native derivation channel.
#include "base/bytes.h"
#include "base/workers.h"
#include "base/errors.h"
#include "crypto/crypto_primitives.h"
#include "session/app_password.h"
#include "session/password_kdf.h"
#include "tests/support/run_sync.h"

#include <gtest/gtest.h>

#include <functional>

namespace kavo::test {
namespace {

// Runs app password hashing, verification and key derivation to completion and compares the
// results with keys derived directly by the crypto layer. The helpers hash and verify wrap the
// asynchronous calls, each with worker pools of its own, and by default pass no channel; a
// scripted channel lets a test choose the native answer and see what was asked. Tests that compare
// keys across calls fix a 16-byte salt, because a hash made without one gets a fresh salt. The
// count of 1000 is the lowest that verification accepts, which keeps the real derivations short.
constexpr int kTestIterations = 1000;

// Answers "derive" as the test scripts it and counts the calls.
struct ScriptedKdfChannel final : PasswordKdfChannel {
    // Must be set before derive runs, since calling an empty std::function throws. An empty
    // optional means that the channel gave no key.
    std::function<std::optional<QByteArray>(const QByteArray&, const QByteArray&, int)> answer;
    int calls = 0;
    // The arguments are taken by value, so the coroutine keeps its own copies. An exception thrown
    // by the script is stored in the task and reaches whoever awaits it.
    QCoro::Task<std::optional<QByteArray>> derive(QByteArray password, QByteArray salt, int iterations) override
    {
        // Counted before the script runs, so a call whose answer throws is counted too.
        ++calls;
        co_return answer(password, salt, iterations);
    }
};

std::shared_ptr<PasswordKdfChannel> noChannel()
{
    return nullptr;
}

QString hash(const QString& password, std::shared_ptr<PasswordKdfChannel> channel = noChannel())
{
    // The pools must outlive the task; runSync hands back the finished result before they are
    // destroyed.
    WorkerPools pools;
    return runSync(hashAppPassword(std::move(channel), pools.pool("password_kdf"), password, kTestIterations));
}

bool verify(const QString& password, const QString& stored, std::shared_ptr<PasswordKdfChannel> channel = noChannel())
{
    // No iteration count is passed here: verification has to take it from the stored text.
    WorkerPools pools;
    return runSync(verifyAppPassword(std::move(channel), pools.pool("password_kdf"), password, stored));
}

TEST(Pbkdf2, MatchesTheKnownAnswer)
{
    // RFC 7914, section 11: PBKDF2-HMAC-SHA256 of "passwd" and "salt", one iteration.
    EXPECT_EQ(toHex(crypto::pbkdf2HmacSha256("passwd", "salt", 1, 64)),
              QStringLiteral("55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"
                             "49ca9cccf179b645991664b39d77ef317c71b845b1e30bd509112041d3a19783"));
}

TEST(AppPassword, HashHasFourFieldsAndVerifiesOnlyTheExactPassword)
{
    const QString stored = hash(QStringLiteral("correct horse"));
    const QStringList parts = stored.split(QLatin1Char(':'));
    // An assertion rather than an expectation, because the lines below index all four fields.
    ASSERT_EQ(parts.size(), 4);
    EXPECT_EQ(parts[0], QStringLiteral("pbkdf2-sha256"));
    EXPECT_EQ(parts[1], QStringLiteral("1000"));
    // Padded base64 turns every started group of 3 bytes into 4 characters: a 16-byte salt gives 6
    // groups or 24 characters, a 32-byte key 11 groups or 44.
    EXPECT_EQ(parts[2].size(), 24);
    EXPECT_EQ(parts[3].size(), 44);
    // Derives the key again from the salt in the text, which proves that the stored fields alone
    // are enough to reproduce it.
    EXPECT_EQ(fromBase64(QStringView(parts[3])),
              crypto::pbkdf2HmacSha256("correct horse", fromBase64(QStringView(parts[2])), 1000, 32));

    EXPECT_TRUE(verify(QStringLiteral("correct horse"), stored));
    EXPECT_FALSE(verify(QStringLiteral("correct horsE"), stored));
    // Verification does not trim: one extra leading space makes a different password.
    EXPECT_FALSE(verify(QStringLiteral(" correct horse"), stored));
    EXPECT_FALSE(verify(QString(), stored));
}

TEST(AppPassword, NewHashesUseTheFullCountAndAFreshSalt)
{
    WorkerPools pools;
    // Leaves out the iteration count to get the default one. This is a full-cost derivation, so it
    // is done once and the other hashes here use the short count.
    const QString first = runSync(hashAppPassword(nullptr, pools.pool("password_kdf"), QStringLiteral("secret1")));
    EXPECT_TRUE(first.startsWith(QStringLiteral("pbkdf2-sha256:240000:")));
    const QString a = hash(QStringLiteral("secret1"));
    const QString b = hash(QStringLiteral("secret1"));
    // Sections count from zero: 2 is the salt and 3 the key. Equal passwords must differ in both,
    // or equal stored hashes would reveal equal passwords.
    EXPECT_NE(a.section(QLatin1Char(':'), 2, 2), b.section(QLatin1Char(':'), 2, 2));
    EXPECT_NE(a.section(QLatin1Char(':'), 3, 3), b.section(QLatin1Char(':'), 3, 3));
    EXPECT_TRUE(verify(QStringLiteral("secret1"), a));
    EXPECT_TRUE(verify(QStringLiteral("secret1"), b));
}

TEST(AppPassword, EveryMalformedStoredFormIsRefused)
{
    const QString password = QStringLiteral("secret1");
    const QByteArray salt(16, '\x07');
    const QString key = toBase64(crypto::pbkdf2HmacSha256(password.toUtf8(), salt, 1000, 32));
    const QString saltText = toBase64(salt);
    const QString good = QStringLiteral("pbkdf2-sha256:1000:") + saltText + QLatin1Char(':') + key;
    // The baseline has to verify first. Otherwise the cases below could be refused for a shared
    // mistake and not for the one part each of them changes.
    ASSERT_TRUE(verify(password, good));

    struct Case {
        const char* name;
        QString stored;
    };
    // The length of the text cannot replace a check of the decoded size: 16 and 17 salt bytes both
    // encode to 24 characters, and 31, 32 and 33 key bytes all to 44. The two cases that are not
    // base64 also keep those lengths, so only their characters are wrong. The huge count does not
    // fit in 64 bits.
    const Case cases[] = {
        {"three fields", QStringLiteral("pbkdf2-sha256:1000:") + saltText},
        {"five fields", good + QStringLiteral(":extra")},
        {"other scheme", QStringLiteral("pbkdf2-sha512:1000:") + saltText + QLatin1Char(':') + key},
        {"upper-case scheme", QStringLiteral("PBKDF2-SHA256:1000:") + saltText + QLatin1Char(':') + key},
        {"999 iterations", QStringLiteral("pbkdf2-sha256:999:") + saltText + QLatin1Char(':') + key},
        {"2000001 iterations", QStringLiteral("pbkdf2-sha256:2000001:") + saltText + QLatin1Char(':') + key},
        {"signed count", QStringLiteral("pbkdf2-sha256:+1000:") + saltText + QLatin1Char(':') + key},
        {"count with space", QStringLiteral("pbkdf2-sha256: 1000:") + saltText + QLatin1Char(':') + key},
        {"huge count", QStringLiteral("pbkdf2-sha256:99999999999999999999:") + saltText + QLatin1Char(':') + key},
        {"empty count", QStringLiteral("pbkdf2-sha256::") + saltText + QLatin1Char(':') + key},
        {"15-byte salt", QStringLiteral("pbkdf2-sha256:1000:") + toBase64(QByteArray(15, 'a')) + QLatin1Char(':') + key},
        {"17-byte salt", QStringLiteral("pbkdf2-sha256:1000:") + toBase64(QByteArray(17, 'a')) + QLatin1Char(':') + key},
        {"31-byte key", QStringLiteral("pbkdf2-sha256:1000:") + saltText + QLatin1Char(':') + toBase64(QByteArray(31, 'k'))},
        {"33-byte key", QStringLiteral("pbkdf2-sha256:1000:") + saltText + QLatin1Char(':') + toBase64(QByteArray(33, 'k'))},
        {"salt not base64", QStringLiteral("pbkdf2-sha256:1000:!!!!!!!!!!!!!!!!!!!!!!!!:") + key},
        {"key not base64", QStringLiteral("pbkdf2-sha256:1000:") + saltText + QStringLiteral(":") + QString(44, QLatin1Char('*'))},
        {"empty", QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(verify(password, c.stored));
    }
}

TEST(AppPassword, StoredCountsInsideTheBoundsAreVerifiedWithTheirOwnCount)
{
    WorkerPools pools;
    const QByteArray salt(16, '\x01');
    // Both bounds are inclusive: 1000 and 2000000 verify here, while 999 and 2000001 are refused
    // in the test above.
    for (const int iterations : {1000, 2000000}) {
        SCOPED_TRACE(iterations);
        // The channel answers with the real derivation, so the top bound costs no worker time here.
        auto channel = std::make_shared<ScriptedKdfChannel>();
        int seenIterations = 0;
        channel->answer = [&](const QByteArray& password, const QByteArray& s, int count) {
            seenIterations = count;
            // One SHA-256 over password, salt and count stands in for the key. It has the required
            // 32 bytes and changes with the count, so verifying with another count would not
            // match.
            return std::optional<QByteArray>(crypto::sha256(QByteArray(password + s + QByteArray::number(count))));
        };
        const QString stored = runSync(hashAppPassword(channel, pools.pool("password_kdf"), QStringLiteral("secret1"), iterations, salt));
        EXPECT_TRUE(verify(QStringLiteral("secret1"), stored, channel));
        // Hashing and verification both write this variable, and verification comes last, so a
        // default count used there would show up here.
        EXPECT_EQ(seenIterations, iterations);
    }
}

TEST(AppPassword, ValidityCountsTrimmedUtf16Units)
{
    WorkerPools pools;
    struct Case {
        QString password;
        bool valid;
    };
    // Six units after trimming is the minimum. Two spaces on each side of "abcde" make 9 units but
    // leave 5, which is refused; "ab", the emoji and "de" make 2 + 2 + 2 = 6 from only five
    // characters.
    const Case cases[] = {
        {QStringLiteral("abcde"), false},
        {QStringLiteral("  abcde  "), false},
        {QStringLiteral("abcdef"), true},
        {QStringLiteral(" abcdef"), true},
        {QStringLiteral("ab\U0001F600de"), true}, // the emoji counts as two units
        {QString(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.password.toStdString());
        EXPECT_EQ(isValidAppPassword(c.password), c.valid);
    }
    // The exact text is hashed: the leading space changes the key.
    const QByteArray salt(16, '\x02');
    // Salt and count are equal on both sides, so only the password text can make the results
    // differ. Trimming belongs to the validity rule, not to hashing.
    EXPECT_NE(runSync(hashAppPassword(nullptr, pools.pool("password_kdf"), QStringLiteral(" abcdef"), 1000, salt)),
              runSync(hashAppPassword(nullptr, pools.pool("password_kdf"), QStringLiteral("abcdef"), 1000, salt)));
}

TEST(PasswordKdf, ChannelAnswersDecideBetweenNativeWorkerAndFailure)
{
    WorkerPools pools;
    const QByteArray salt(16, '\x03');
    const QByteArray expected = crypto::pbkdf2HmacSha256("secret1", salt, 1000, 32);
    struct Case {
        const char* name;
        std::function<std::optional<QByteArray>()> answer;
        std::string outcome; // "key" or the failure text
    };
    // Only MissingPluginError leads to the worker. Another error passes through unchanged, and an
    // answer that is absent or not exactly 32 bytes long becomes a FormatError instead of a
    // fallback.
    const Case cases[] = {
        {"native answer", [&] { return std::optional<QByteArray>(expected); }, "key"},
        {"missing implementation falls back to the worker",
         []() -> std::optional<QByteArray> { throw MissingPluginError("No implementation for derive"); }, "key"},
        {"31 bytes", [] { return std::optional<QByteArray>(QByteArray(31, 'x')); },
         "FormatError: Invalid password derivation result"},
        {"33 bytes", [] { return std::optional<QByteArray>(QByteArray(33, 'x')); },
         "FormatError: Invalid password derivation result"},
        {"no answer", [] { return std::optional<QByteArray>(); }, "FormatError: Invalid password derivation result"},
        {"platform error", []() -> std::optional<QByteArray> { throw StateError("derive failed natively"); },
         "StateError: derive failed natively"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto channel = std::make_shared<ScriptedKdfChannel>();
        // Checks what reaches the channel before giving the scripted answer. It captures the case
        // by reference, which holds because the channel is used only within this turn of the loop.
        channel->answer = [&](const QByteArray& password, const QByteArray& s, int iterations) {
            EXPECT_EQ(password, QByteArray("secret1"));
            EXPECT_EQ(s, salt);
            EXPECT_EQ(iterations, 1000);
            return c.answer();
        };
        if (c.outcome == "key") {
            // The native and the worker route must give the same key, or a hash made on one could
            // not be verified on the other.
            EXPECT_EQ(runSync(deriveAppPasswordKey(channel, pools.pool("password_kdf"), "secret1", salt, 1000)), expected);
            const QString stored = runSync(hashAppPassword(channel, pools.pool("password_kdf"), QStringLiteral("secret1"), 1000, salt));
            EXPECT_TRUE(verify(QStringLiteral("secret1"), stored, channel));
        } else {
            EXPECT_EQ(failureOf(deriveAppPasswordKey(channel, pools.pool("password_kdf"), "secret1", salt, 1000)), c.outcome);
            EXPECT_EQ(failureOf(hashAppPassword(channel, pools.pool("password_kdf"), QStringLiteral("secret1"), 1000, salt)), c.outcome);
            // A failing derivation is not a wrong password: verification fails too.
            const QString stored = QStringLiteral("pbkdf2-sha256:1000:") + toBase64(salt) + QLatin1Char(':')
                                   + toBase64(expected);
            // The stored text is well formed and holds the right key, so the failure can only come
            // from the derivation.
            EXPECT_EQ(failureOf(verifyAppPassword(channel, pools.pool("password_kdf"), QStringLiteral("secret1"), stored)), c.outcome);
        }
        // Without this, the key cases would also pass if the channel were ignored and the worker
        // did everything.
        EXPECT_GE(channel->calls, 1);
    }
}

} // namespace
} // namespace kavo::test
