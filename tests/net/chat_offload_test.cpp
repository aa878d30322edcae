// Where JSON and base64 work runs, and the memory of repeated large answers.
#include "net/chat_offload.h"

#include "base/bytes.h"
#include "base/errors.h"
#include "base/json.h"
#include "net/repeated_json_answers.h"
#include "tests/net/net_test_support.h"

#include <QCryptographicHash>

#include <gtest/gtest.h>

namespace kavo::test {
namespace {

// In place: done before the event loop ever runs. On a worker: not done while its pool is held up.
template <typename T>
void expectInPlace(QCoro::Task<T> task)
{
    // A task that failed counts as done too: only whether it had to wait is checked here, not its
    // result.
    Pending<T> pending(std::move(task));
    EXPECT_TRUE(pending.done());
}

// Takes a function rather than a task because a task starts running as soon as it is made, which
// must not happen before the pool is held up.
template <typename T>
T expectOnWorker(QThreadPool& pool, const std::function<QCoro::Task<T>()>& start)
{
    PoolBlocker blocker(pool);
    Pending<T> pending(start());
    // Gives a result that is already finished the chance to be delivered, so a task still open
    // afterwards is really waiting for its job.
    QCoreApplication::processEvents();
    EXPECT_FALSE(pending.done());
    blocker.unblock();
    EXPECT_TRUE(pumpUntil([&] { return pending.done(); }));
    return pending.get();
}

// The length includes the two quotes, so it must be at least 2: a length of 65536 holds 65534
// letters.
QString jsonTextOfLength(qsizetype length)
{
    return QStringLiteral("\"") + QString(length - 2, QLatin1Char('j')) + QStringLiteral("\"");
}

TEST(RoughJsonLength, CountsUntilPastTheThreshold)
{
    Json numbers = Json::array();
    for (int i = 0; i < 20000; ++i) numbers.push_back(i);
    // Each number counts as 4 whatever its digits, plus 2 for the brackets. All 20000 would give
    // 80002, but counting stops at 2 + 4 * 16384 = 65538, the first sum past 65536.
    EXPECT_EQ(roughJsonLength(numbers), 65538);
    EXPECT_EQ(roughJsonLength(Json("abc")), 5);
    EXPECT_EQ(roughJsonLength(Json::object()), 2);
    // Braces 2, the key with its quotes 3, the value 5: two quotes, one UTF-16 unit for é and two
    // for the emoji.
    EXPECT_EQ(roughJsonLength(Json{{"k", "é😀"}}), 2 + 3 + 5);
    EXPECT_EQ(roughJsonLength(Json(nullptr)), 4);
}

TEST(ChatOffload, DecodeJsonThreshold)
{
    WorkerPools pools;
    expectInPlace(decodeJsonOffMain(pools, jsonTextOfLength(65535)));
    const Json value = expectOnWorker<Json>(pools.pool("kavo-json-decode"),
                                            [&] { return decodeJsonOffMain(pools, jsonTextOfLength(65536)); });
    EXPECT_EQ(value.get<std::string>().size(), 65534u);
}

TEST(ChatOffload, MalformedJsonOnAWorkerFailsWithAFormatError)
{
    // An object that is never closed, padded to 70001 characters so that the parse fails on the
    // worker and the error has to travel back to the caller.
    const QString text = QStringLiteral("{") + QString(70000, QLatin1Char(' '));
    WorkerPools pools;
    Pending<Json> pending(decodeJsonOffMain(pools, text));
    ASSERT_TRUE(pumpUntil([&] { return pending.done(); }));
    EXPECT_THROW((void)pending.get(), FormatError);
}

TEST(ChatOffload, EncodeThresholdFollowsTheRoughLength)
{
    Json small = Json::array();
    for (int i = 0; i < 16383; ++i) small.push_back(1); // 2 + 4 * 16383 = 65534
    WorkerPools pools;
    expectInPlace(encodeJsonOffMain(pools, small));
    Json large = small;
    // The 16384th element lifts the rough length from 65534 to 65538. Written compactly the array
    // has only 32769 characters, so it is the estimate that decides, not the real text.
    large.push_back(1);
    const QString text = expectOnWorker<QString>(pools.pool("kavo-json-encode"), [&] { return encodeJsonOffMain(pools, large); });
    EXPECT_EQ(parseJson(text), large);
}

TEST(ChatOffload, Base64Threshold)
{
    const QByteArray bytes = secureRandomBytes(49152); // 65536 characters of base64
    const QString text = toBase64(bytes);
    ASSERT_EQ(text.size(), 65536);
    WorkerPools pools;
    // 49149 bytes make 16383 groups of four, which is 65532 characters: the longest padded base64
    // below 65536. So left() cuts nothing off.
    expectInPlace(decodeBase64OffMain(pools, toBase64(bytes.left(49149)).left(65532)));
    EXPECT_EQ(expectOnWorker<QByteArray>(pools.pool("kavo-base64-decode"), [&] { return decodeBase64OffMain(pools, text); }),
              bytes);

    // "!" is not in the base64 alphabet, and 70000 characters are enough to send the work to the
    // pool.
    Pending<QByteArray> bad(decodeBase64OffMain(pools, QString(70000, QLatin1Char('!'))));
    ASSERT_TRUE(pumpUntil([&] { return bad.done(); }));
    EXPECT_THROW((void)bad.get(), FormatError);
}

class LargeAnswerTest : public ::testing::Test {
protected:
    // 6 + 70000 + 2 = 70008 bytes, well over the 65536 from which JSON is decoded on a worker.
    QByteArray body(char fill = 'v') const { return R"({"v":")" + QByteArray(70'000, fill) + "\"}"; }
    Json decode(const QByteArray& bytes, std::optional<QByteArray> contentType = QByteArray("application/json"))
    {
        Pending<Json> pending(decodeLargeJsonAnswer(pools, bytes, std::move(contentType), memory, key));
        EXPECT_TRUE(pumpUntil([&] { return pending.done(); }));
        return pending.get();
    }

    WorkerPools pools;
    std::shared_ptr<RepeatedJsonAnswers> memory = std::make_shared<RepeatedJsonAnswers>();
    QString key = QStringLiteral("tok\nhttp://h/contacts");
};

TEST_F(LargeAnswerTest, IdenticalBytesAreServedFromMemoryWithoutParsing)
{
    const QByteArray bytes = body();
    // Plant a value that no parse of these bytes gives: an answer from memory shows it.
    memory->remember(key, {QByteArray("application/json"), QCryptographicHash::hash(bytes, QCryptographicHash::Sha256),
                           bytes.size(), std::make_shared<const Json>(Json{{"planted", true}})});
    EXPECT_EQ(decode(bytes), Json({{"planted", true}}));
    // Another content type or another length counts as a new answer.
    EXPECT_EQ(decode(bytes, QByteArray("application/json; charset=utf-8"))["v"].get<std::string>().size(), 70'000u);
    // The answer with the other content type has taken the planted value's place under the same
    // key, so these bytes are parsed again. If it had not been remembered, the planted value would
    // come back here.
    EXPECT_EQ(decode(bytes)["v"].get<std::string>().size(), 70'000u);
    EXPECT_EQ(decode(bytes)["v"].get<std::string>().size(), 70'000u);
    // Same key, content type and length, so only the hash tells this body from the remembered one.
    EXPECT_EQ(decode(body('w'))["v"].get<std::string>()[0], 'w');
    EXPECT_EQ(memory->length(), 1u);
}

TEST_F(LargeAnswerTest, AClearDuringTheDecodeKeepsTheAnswerOutOfMemory)
{
    // Holds the decode back so that the clear is sure to fall between its start and its end.
    // Otherwise a quick worker could finish first and the test would prove nothing.
    PoolBlocker blocker(pools.pool("kavo-json-answer"));
    Pending<Json> pending(decodeLargeJsonAnswer(pools, body(), QByteArray("application/json"), memory, key));
    memory->clear();
    blocker.unblock();
    ASSERT_TRUE(pumpUntil([&] { return pending.done(); }));
    // The caller still gets its answer; only the remembering is dropped.
    EXPECT_TRUE(pending.get().contains("v"));
    EXPECT_EQ(memory->length(), 0u);
}

TEST(RepeatedJsonAnswers, KeepsTheNewestEightAndForgets)
{
    RepeatedJsonAnswers memory;
    for (int i = 0; i < 9; ++i)
        memory.remember(QString::number(i), {std::nullopt, QByteArray(32, char(i)), 1, std::make_shared<const Json>(i)});
    EXPECT_EQ(memory.length(), 8u);
    // Nine answers went in under the keys 0 to 8, so the oldest had to make room.
    EXPECT_EQ(memory.find(QStringLiteral("0")), nullptr);
    ASSERT_NE(memory.find(QStringLiteral("8")), nullptr);
    // Only this call removes anything, taking 8 entries to 7. A missing key or a missing memory is
    // accepted and does nothing, so "7" stays.
    forgetJsonAnswer(&memory, QStringLiteral("8"));
    forgetJsonAnswer(&memory, std::nullopt);
    forgetJsonAnswer(nullptr, QStringLiteral("7"));
    EXPECT_EQ(memory.length(), 7u);
    const auto generation = memory.generation().current();
    memory.clear();
    EXPECT_EQ(memory.length(), 0u);
    EXPECT_EQ(memory.generation().current(), generation + 1);
}

} // namespace
} // namespace kavo::test
