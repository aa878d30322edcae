// The off-thread JSON and base64 operations and the large-answer decoder.
#include "net/chat_offload.h"

#include "base/bytes.h"
#include "base/json.h"
#include "net/repeated_json_answers.h"
#include "net/reply_text.h"

#include <QCryptographicHash>

namespace kavo {
namespace {

// What the worker hands back: either repeated is set and value is empty, or value holds the parsed
// answer. The digest is there only when the memory is in use.
struct AnswerJob {
    std::optional<QByteArray> digest;
    bool repeated = false;
    std::optional<Json> value;
};

// UTF-16 length of UTF-8 text: one unit per code point, two for those above the basic plane.
qsizetype utf16Length(const std::string& utf8)
{
    qsizetype units = 0;
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        // Continuation bytes (10xxxxxx) add nothing, and the lead byte of a four-byte sequence
        // adds two. So "é" with its two bytes counts 1, and an emoji of four bytes counts 2, as a
        // surrogate pair does.
        if ((byte & 0xC0) != 0x80) ++units;
        if ((byte & 0xF8) == 0xF0) ++units;
    }
    return units;
}

// The recursion shares one total, so passing the threshold ends the walk at every depth. Commas,
// colons and escapes are not counted: {"a":[1,true]} gives 2 + 3 + 2 + 4 + 4 = 15 for a text of 14
// characters.
void visitRough(const Json& value, qsizetype& total)
{
    if (total > offloadThreshold) return;
    if (value.is_string()) {
        total += utf16Length(value.get_ref<const std::string&>()) + 2;
    } else if (value.is_object()) {
        total += 2;
        for (auto it = value.begin(); it != value.end() && total <= offloadThreshold; ++it) {
            total += utf16Length(it.key()) + 2;
            visitRough(it.value(), total);
        }
    } else if (value.is_array()) {
        total += 2;
        for (auto it = value.begin(); it != value.end() && total <= offloadThreshold; ++it) visitRough(*it, total);
    } else {
        total += 4;
    }
}

} // namespace

QCoro::Task<Json> decodeLargeJsonAnswer(WorkerPools& workers, QByteArray body, std::optional<QByteArray> contentType,
                                        std::shared_ptr<RepeatedJsonAnswers> memory, std::optional<QString> key)
{
    const bool useMemory = memory && key;
    std::optional<QByteArray> rememberedDigest;
    // Shares ownership of the remembered value, so it outlives the wait even if the memory drops
    // or replaces its entry meanwhile.
    std::shared_ptr<const Json> rememberedValue;
    // A clear of the memory during the decode makes the answer too stale to remember.
    std::optional<GenerationGuard<1>> cleared;
    if (useMemory) {
        cleared.emplace(memory->generation());
        const auto* entry = memory->find(*key);
        // The cheap comparisons come first; the worker gets a digest to compare only when they
        // hold. The entry pointer is not used after this block, since the memory may change during
        // the wait.
        if (entry && entry->contentType == contentType && entry->length == body.size()) {
            rememberedDigest = entry->digest;
            rememberedValue = entry->value;
        }
    }
    auto work = runOnWorker(workers.pool("kavo-json-answer"), [body, contentType, useMemory, rememberedDigest] {
        AnswerJob result;
        if (useMemory) {
            // Hashed even when nothing was remembered, because a fresh answer is stored with this
            // digest.
            result.digest = QCryptographicHash::hash(body, QCryptographicHash::Sha256);
            if (rememberedDigest && *rememberedDigest == *result.digest) {
                result.repeated = true;
                return result;
            }
        }
        result.value = parseJson(decodeReplyText(body, contentType));
        return result;
    });
    AnswerJob job = co_await std::move(work);
    if (job.repeated) co_return *rememberedValue;
    // The guard exists only when the memory is in use, so here the key and the digest are set too.
    // The value is copied into the memory first, because the return below moves it out.
    if (cleared && cleared->current())
        memory->remember(*key, {contentType, *job.digest, body.size(), std::make_shared<const Json>(*job.value)});
    co_return std::move(*job.value);
}

void forgetJsonAnswer(RepeatedJsonAnswers* memory, const std::optional<QString>& key)
{
    if (memory && key) memory->forget(*key);
}

qsizetype roughJsonLength(const Json& value)
{
    qsizetype total = 0;
    visitRough(value, total);
    return total;
}

QCoro::Task<QString> encodeJsonOffMain(WorkerPools& workers, Json value)
{
    // Measured before the move into the job, which leaves the value unusable here.
    if (roughJsonLength(value) <= offloadThreshold) co_return dumpJsonText(value);
    auto work = runOnWorker(workers.pool("kavo-json-encode"), [value = std::move(value)] { return dumpJsonText(value); });
    co_return co_await std::move(work);
}

QCoro::Task<Json> decodeJsonOffMain(WorkerPools& workers, QString text)
{
    if (text.size() <= offloadThreshold) co_return parseJson(text);
    auto work = runOnWorker(workers.pool("kavo-json-decode"), [text = std::move(text)] { return parseJson(text); });
    co_return co_await std::move(work);
}

QCoro::Task<QByteArray> decodeBase64OffMain(WorkerPools& workers, QString text)
{
    if (text.size() <= offloadThreshold) co_return fromBase64(QStringView(text));
    auto work = runOnWorker(workers.pool("kavo-base64-decode"), [text = std::move(text)] {
        return fromBase64(QStringView(text));
    });
    co_return co_await std::move(work);
}

} // namespace kavo
