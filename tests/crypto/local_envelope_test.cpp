// Local envelopes and the local history key: creation, reuse, the guard for sealed history, batches.
#include "base/bytes.h"
#include "base/json.h"
#include "crypto/crypto_service.h"
#include "tests/crypto/crypto_test_support.h"

#include <QTimer>

#include <gtest/gtest.h>

using namespace kavo;
using namespace kavo::crypto;
using namespace kavo::crypto::test;

namespace {

// Exercises CryptoService's local envelopes: JSON texts holding a nonce, a ciphertext and a mac in
// base64, sealed under a 32-byte key that a secret store keeps as base64. The tests run the
// service's coroutines to their end with runSync, or take the text of their failure with
// failureOf, and look into the store to see what was read, written or kept. A missing key, a
// damaged key and a bad envelope must end differently: in a new key, a FormatError, or a
// FormatError or AuthenticationError by the kind of damage. The batch tests share a fixture and
// depend on when the event loop gets to run.
const QString kLocalKey = QString::fromLatin1(CryptoSecretKeys::localHistoryKey);

// Wraps a plain bool as the task that the history question has to return, so a lambda that is no
// coroutine can answer it. The value is taken by copy, so the coroutine does not depend on the
// caller's variable.
QCoro::Task<bool> answer(bool exists)
{
    co_return exists;
}

TEST(LocalEnvelope, FirstSealCreatesTheKeyAndLaterSealsReuseIt)
{
    CountingSecretStore store;
    CryptoService service(store);
    const QString first = runSync(service.encryptLocal("body"));
    const std::optional<QString> key = store.inner.read(kLocalKey);
    ASSERT_TRUE(key);
    EXPECT_EQ(fromBase64(*key).size(), 32);
    const QString second = runSync(service.encryptLocal("body"));
    EXPECT_EQ(store.inner.read(kLocalKey), key);
    // One write over two seals shows that the second used the stored key. Comparing the stored
    // texts alone would miss a rewrite of the same value.
    EXPECT_EQ(store.writes, 1);
    // Text and key are the same both times, so only a fresh nonce can make the envelopes differ.
    EXPECT_NE(first, second);
    EXPECT_EQ(runSync(service.decryptLocal(first)), "body");
    EXPECT_EQ(runSync(service.decryptLocal(second)), "body");
    // Another service over the same store opens them as well.
    CryptoService later(store);
    EXPECT_EQ(runSync(later.decryptLocal(first)), "body");
}

TEST(LocalEnvelope, EmptyTextAndTheFixedLength)
{
    MemorySecretStore store;
    CryptoService service(store);
    const QString envelope = runSync(service.encryptLocal(""));
    // Names and punctuation take 37 characters, the 12-byte nonce 16 and the 16-byte mac 24, which
    // makes 77 when the ciphertext is empty.
    EXPECT_EQ(envelope.size(), 77);
    EXPECT_EQ(parseJson(envelope)["ciphertext"], "");
    EXPECT_EQ(runSync(service.decryptLocal(envelope)), "");
    // Both leading byte order marks must survive; a decoder that strips one would return a shorter
    // text.
    const QString marked = QStringLiteral("\uFEFF\uFEFFstored");
    EXPECT_EQ(runSync(service.decryptLocal(runSync(service.encryptLocal(marked)))), marked);
}

TEST(LocalEnvelope, KnownAnswer)
{
    MemorySecretStore store;
    CryptoServiceOptions options;
    // The counter fixes the order of the draws: the key takes bytes 0x00 to 0x1F, then the nonce
    // takes 0x20 to 0x2B, "ICEi..." in base64. Drawing in another order or amount changes the
    // expected texts. The ciphertext's 8 characters are 6 bytes, as many as "stored" has.
    options.random = countingRandom(0x00);
    CryptoService service(store, options);
    EXPECT_EQ(runSync(service.encryptLocal("stored")),
              "{\"nonce\":\"ICEiIyQlJicoKSor\",\"ciphertext\":\"oU7JAgn8\",\"mac\":\"Nwx0Mj9Oc7vnTYc7LojcHA==\"}");
    EXPECT_EQ(store.read(kLocalKey), "AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8=");
}

TEST(LocalEnvelope, ALostKeyIsReplacedAndTheLossIsLogged)
{
    MemorySecretStore store;
    QStringList logged;
    bool historyExists = true;
    QString before;
    CryptoServiceOptions options;
    // The answer is read through a reference at the time of asking, so the test can change it
    // later and keep the same options.
    options.sealedHistoryExists = [&historyExists] { return answer(historyExists); };
    options.recordDiagnostic = [&logged](const QString& line) { logged.append(line); };
    {
        CryptoService first(store, options);
        before = runSync(first.encryptLocal("old row"));
    }
    EXPECT_EQ(logged.size(), 1); // the first key of an installation with (as the question says) history
    logged.clear();
    store.remove(kLocalKey);
    CryptoService service(store, options);
    // Saving goes on under a new key; what the lost key sealed fails row by row, as any damaged row does.
    const QString after = runSync(service.encryptLocal("new row"));
    EXPECT_TRUE(store.read(kLocalKey));
    EXPECT_EQ(runSync(service.decryptLocal(after)), "new row");
    // Searching backwards from position 0 can match only at the start, so this checks the kind of
    // error and leaves its wording free. The old envelope is still well formed, so it fails at
    // authentication and not in the parser.
    EXPECT_EQ(failureOf(service.decryptLocal(before)).rfind("AuthenticationError", 0), 0u);
    ASSERT_EQ(logged.size(), 1);
    EXPECT_TRUE(logged[0].startsWith("local history key missing")) << logged[0].toStdString();
    // A fresh installation without history makes its key quietly.
    historyExists = false;
    MemorySecretStore fresh;
    (void)runSync(CryptoService(fresh, options).encryptLocal("x"));
    EXPECT_EQ(logged.size(), 1);
}

TEST(LocalEnvelope, TheHistoryQuestionMayReadKeysItself)
{
    MemorySecretStore store;
    CryptoServiceOptions options;
    // The options must be complete before the service is built, so the lambda holds a reference to
    // this pointer and sees the address set further down. The question must not be asked while it
    // is still null.
    CryptoService* service = nullptr;
    QString seenKey;
    options.sealedHistoryExists = [&service, &seenKey]() -> QCoro::Task<bool> {
        // Asked outside the key-storage chain: reading keys here must not wait on the read that asked.
        seenKey = co_await service->ensurePublicKey();
        const QString sealed = co_await service->encryptLocal("probe");
        co_return !sealed.isEmpty();
    };
    bool logged = false;
    options.recordDiagnostic = [&logged](const QString&) { logged = true; };
    CryptoService owner(store, options);
    service = &owner;
    const QString envelope = runSync(owner.encryptLocal("x"));
    EXPECT_EQ(runSync(owner.decryptLocal(envelope)), "x");
    // 44 characters is what 32 bytes take in base64.
    EXPECT_EQ(seenKey.size(), 44);
    // The probe envelope is not empty, so the question answered true and making the key was
    // reported.
    EXPECT_TRUE(logged);
}

TEST(LocalEnvelope, ADamagedKeyIsAFormatErrorAndStays)
{
    MemorySecretStore store;
    // Valid base64, but 16 bytes where a key has 32. It must not be treated like a missing key,
    // since a replacement would overwrite it.
    store.write(kLocalKey, toBase64(QByteArray(16, 'k')));
    CryptoService service(store);
    EXPECT_EQ(failureOf(service.encryptLocal("x")), "FormatError: The stored local history key is damaged");
    EXPECT_EQ(store.read(kLocalKey), toBase64(QByteArray(16, 'k')));
}

TEST(LocalEnvelope, TamperedAndMalformedEnvelopesFail)
{
    MemorySecretStore store;
    CryptoService service(store);
    Json sealed = parseJson(runSync(service.encryptLocal("kept")));
    Json tampered = sealed;
    QByteArray tag = fromBase64(QString::fromStdString(sealed["mac"].get<std::string>()));
    // One flipped bit leaves the tag 16 bytes long and its base64 valid, so the envelope parses
    // and only authentication can refuse it.
    tag[3] = static_cast<char>(tag[3] ^ 0x10);
    tampered["mac"] = toBase64(tag);
    EXPECT_EQ(failureOf(service.decryptLocal(dumpJsonText(tampered))).rfind("AuthenticationError", 0), 0u);
    Json missing = sealed;
    missing.erase("nonce");
    EXPECT_EQ(failureOf(service.decryptLocal(dumpJsonText(missing))).rfind("FormatError", 0), 0u);
    EXPECT_EQ(failureOf(service.decryptLocal("\"text\"")).rfind("FormatError", 0), 0u);
    // A member that is no strict base64, in ASCII or not, or no text at all, names its fault.
    const std::vector<std::pair<Json, std::string>> members{
        {Json("AAAAAAAAAAAAAAA*"), "FormatError: Invalid base64: unexpected character at offset 15"},
        {Json("AAAAAAAAAAAAAAA\u00e9"), "FormatError: Invalid base64: unexpected character at offset 15"},
        {Json("AAAAAAAAAAAAAAB="), "FormatError: Invalid base64: non-zero bits before the padding"},
        {Json("AAAAAAAAAAAAAAA"), "FormatError: Invalid base64: length is not a multiple of 4"},
        {Json(12), "FormatError: Envelope member \"nonce\" is missing or not a text"},
    };
    // Offsets count from 0, so 15 is the last of 16 characters. In the padded case the final group
    // carries 18 bits for 2 bytes; "B" stands for 1, so the two spare low bits are 01 and not
    // zero.
    for (const auto& [member, failure] : members) {
        Json damaged = sealed;
        damaged["nonce"] = member;
        EXPECT_EQ(failureOf(service.decryptLocal(dumpJsonText(damaged))), failure) << dumpJsonText(member).toStdString();
    }
}

TEST(LocalEnvelope, EveryJsonSpellingOfTheMembersOpensAndBrokenJsonFails)
{
    MemorySecretStore store;
    CryptoServiceOptions options;
    options.random = countingRandom(0x00);
    CryptoService service(store, options);
    ASSERT_EQ(runSync(service.encryptLocal("stored")),
              "{\"nonce\":\"ICEiIyQlJicoKSor\",\"ciphertext\":\"oU7JAgn8\",\"mac\":\"Nwx0Mj9Oc7vnTYc7LojcHA==\"}");
    // All of these are legal JSON for the same three values: other whitespace and order, unknown
    // members, escaped letters in a name or value. Where a name comes twice, the last one counts,
    // so the wrong first nonce does no harm.
    const QStringList opening{
        " {\n\t\"mac\" : \"Nwx0Mj9Oc7vnTYc7LojcHA==\",\r\"ciphertext\":\"oU7JAgn8\", \"nonce\":\"ICEiIyQlJicoKSor\"} ",
        "{\"nonce\":\"ICEiIyQlJicoKSor\",\"v\":\"x\",\"ciphertext\":\"oU7JAgn8\",\"mac\":\"Nwx0Mj9Oc7vnTYc7LojcHA==\"}",
        "{\"nonce\":\"AAAAAAAAAAAAAAAAAAAAAAAA\",\"nonce\":\"ICEiIyQlJicoKSor\",\"ciphertext\":\"oU7JAgn8\",\"mac\":\"Nwx0Mj9Oc7vnTYc7LojcHA==\"}",
        "{\"no\\u006ece\":\"ICEiIyQlJicoKSor\",\"ciphertext\":\"oU7JAgn8\",\"mac\":\"Nwx0Mj9Oc7vnTYc7LojcHA\\u003d\\u003d\"}",
        "{\"nonce\":\"ICEiIyQlJicoKSor\",\"extra\":[1,{\"a\":null}],\"ciphertext\":\"oU7JAgn8\",\"mac\":\"Nwx0Mj9Oc7vnTYc7LojcHA==\",\"\u00e9\":\"\u00e9\"}",
    };
    for (const QString& envelope : opening) EXPECT_EQ(runSync(service.decryptLocal(envelope)), "stored") << envelope.toStdString();
    // Apart from "{}", which parses but has no members, each entry breaks the grammar: nothing at
    // all, a trailing comma, text or a brace after the end, a missing brace or comma, a raw
    // newline inside a string, and a vertical tab, which JSON does not count as whitespace.
    const QStringList broken{
        "",
        "{}",
        "{\"nonce\":\"ICEiIyQlJicoKSor\",\"ciphertext\":\"oU7JAgn8\",\"mac\":\"Nwx0Mj9Oc7vnTYc7LojcHA==\",}",
        "{\"nonce\":\"ICEiIyQlJicoKSor\",\"ciphertext\":\"oU7JAgn8\",\"mac\":\"Nwx0Mj9Oc7vnTYc7LojcHA==\"} x",
        "{\"nonce\":\"ICEiIyQlJicoKSor\",\"ciphertext\":\"oU7JAgn8\",\"mac\":\"Nwx0Mj9Oc7vnTYc7LojcHA==\"",
        "{\"nonce\":\"ICEiIyQlJicoKSor\"\"ciphertext\":\"oU7JAgn8\",\"mac\":\"Nwx0Mj9Oc7vnTYc7LojcHA==\"}",
        "{\"nonce\":\"ICEiIyQlJicoKSor\",\"ciphertext\":\"oU7JAgn8\",\"mac\":\"Nwx0Mj9Oc7vnTYc7LojcHA==\"}}",
        "{\"nonce\":\"ICEiIyQlJicoKSor\",\"ciphertext\":\"oU7JAgn8\",\"mac\":\"Nwx0Mj9Oc7vnTYc7LojcHA==\n\"}",
        "\v{\"nonce\":\"ICEiIyQlJicoKSor\",\"ciphertext\":\"oU7JAgn8\",\"mac\":\"Nwx0Mj9Oc7vnTYc7LojcHA==\"}",
    };
    for (const QString& envelope : broken)
        EXPECT_EQ(failureOf(service.decryptLocal(envelope)).rfind("FormatError", 0), 0u) << envelope.toStdString();
}

class LocalBatchTest : public ::testing::Test {
protected:
    // Envelope i opens to the decimal text of i, so a batch result out of order or short by one
    // shows against numbers(count).
    QStringList sealed(int count)
    {
        QStringList envelopes;
        for (int i = 0; i < count; ++i) envelopes.append(runSync(service.encryptLocal(QString::number(i))));
        return envelopes;
    }
    static QStringList numbers(int count)
    {
        QStringList texts;
        for (int i = 0; i < count; ++i) texts.append(QString::number(i));
        return texts;
    }

    // Declared before the service, which is built over it, so the store is constructed first and
    // destroyed last.
    CountingSecretStore store;
    CryptoService service{store};
};

TEST_F(LocalBatchTest, OpensInOrderAndAnEmptyListReadsNothing)
{
    EXPECT_TRUE(runSync(service.decryptLocalBatch({})).isEmpty());
    EXPECT_EQ(store.reads, 0);
    // 70 envelopes go past the pauses after the 32nd and the 64th, so order must hold across both.
    EXPECT_EQ(runSync(service.decryptLocalBatch(sealed(70))), numbers(70));
}

TEST_F(LocalBatchTest, YieldsAfterEvery32ndEnvelope)
{
    // A clear waiting on the event loop lands in the batch's first pause, after the 32nd envelope.
    const QStringList envelopes = sealed(33);
    // The timer is set after sealing, since runSync there could already run it. It fires once the
    // event loop turns, and with 33 envelopes one is still unopened at the pause.
    QTimer::singleShot(0, [this] { service.clearSessionCache(true); });
    EXPECT_EQ(failureOf(service.decryptLocalBatch(envelopes)), "StateError: Crypto session cleared");
    service.resumeSessionCache();
    // 31 envelopes never pause, so the same clear comes only after the batch.
    const QStringList shorter = envelopes.mid(0, 31);
    bool cleared = false;
    QTimer::singleShot(0, [this, &cleared] {
        service.clearSessionCache(true);
        cleared = true;
    });
    EXPECT_EQ(runSync(service.decryptLocalBatch(shorter)), numbers(31));
    // The timer was due during the whole batch; that it has not fired shows the batch never went
    // back to the event loop.
    EXPECT_FALSE(cleared);
    // Runs the timer now, while the flag it refers to is still in scope.
    QCoreApplication::processEvents();
    EXPECT_TRUE(cleared);
}

TEST_F(LocalBatchTest, OneDamagedEnvelopeFailsTheWholeBatch)
{
    QStringList envelopes = sealed(12);
    // Nonce and mac have the right lengths, 12 and 16 bytes, so the entry passes every format
    // check and fails at its tag. The nine good envelopes before it must not come back as a
    // partial result.
    envelopes[9] = QStringLiteral("{\"nonce\":\"AAAAAAAAAAAAAAAA\",\"ciphertext\":\"\",\"mac\":\"AAAAAAAAAAAAAAAAAAAAAA==\"}");
    EXPECT_EQ(failureOf(service.decryptLocalBatch(envelopes)).rfind("AuthenticationError", 0), 0u);
}

} // namespace
