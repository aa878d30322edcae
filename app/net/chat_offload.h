// Large JSON and base64 work off the interface thread: above 65535 units a job goes to a named worker pool.
#pragma once

#include "base/json_fwd.h"
#include "base/workers.h"

#include <QByteArray>
#include <QString>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

namespace kavo {

class RepeatedJsonAnswers;

// More units than this go to a worker: bytes of a reply body, UTF-16 units of a text, roughJsonLength of a value.
inline constexpr qsizetype offloadThreshold = 65535;

// Decodes a large success body on the "kavo-json-answer" pool by the reply charset rule. With a memory
// and a key, an answer whose bytes, length and content type did not change is served as a copy of the
// remembered value without parsing; a fresh answer is remembered unless the memory was cleared meanwhile.
// The pools stay until the task ends (so for the calls below).
[[nodiscard]] QCoro::Task<Json> decodeLargeJsonAnswer(WorkerPools& workers, QByteArray body, std::optional<QByteArray> contentType,
                                                      std::shared_ptr<RepeatedJsonAnswers> memory,
                                                      std::optional<QString> key);

// Drops what is remembered for the key; nothing without a memory or a key.
void forgetJsonAnswer(RepeatedJsonAnswers* memory, const std::optional<QString>& key);

// A rough size of the value's JSON text, exact enough to compare with the threshold; stops counting past it.
[[nodiscard]] qsizetype roughJsonLength(const Json& value);

// Compact JSON text; on "kavo-json-encode" when roughJsonLength is 65536 or more.
[[nodiscard]] QCoro::Task<QString> encodeJsonOffMain(WorkerPools& workers, Json value);
// On "kavo-json-decode" above 65535 characters; malformed text fails with a FormatError.
[[nodiscard]] QCoro::Task<Json> decodeJsonOffMain(WorkerPools& workers, QString text);
// Strict standard base64; on "kavo-base64-decode" above 65535 characters; invalid input is a FormatError.
[[nodiscard]] QCoro::Task<QByteArray> decodeBase64OffMain(WorkerPools& workers, QString text);

// Runs a job on the "kavo-city-list" pool whatever its size; the caller decides when to use it.
template <typename F>
auto runOffMainIsolate(WorkerPools& workers, F job)
{
    return runOnWorker(workers.pool("kavo-city-list"), std::move(job));
}

} // namespace kavo
