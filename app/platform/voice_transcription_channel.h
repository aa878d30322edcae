// The native channel "com.kavo.privatechat/voice_transcription" ("prepare", "decode", "cancel",
// "confirmModelsDownload") as a port. The engine's side is platform/speech/; a build without an engine
// takes the side below, which reports the speech models missing and refuses their download.
#pragma once

#include "base/errors.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QVariant>

#include <memory>

namespace kavo {

// A native side's refusal: its code and details.
class VoiceChannelError final : public KavoError {
public:
    VoiceChannelError(QString code, QVariantMap details = {})
        : KavoError("Voice transcription refused: " + code.toStdString()), code_(std::move(code)), details_(std::move(details))
    {
    }
    [[nodiscard]] const char* typeName() const noexcept override { return "PlatformChannelError"; }
    [[nodiscard]] const QString& code() const { return code_; }
    [[nodiscard]] const QVariantMap& details() const { return details_; }

private:
    QString code_;
    QVariantMap details_;
};

class VoiceTranscriptionChannel {
public:
    static constexpr const char* channelName = "com.kavo.privatechat/voice_transcription";

    virtual ~VoiceTranscriptionChannel() = default;
    // MissingPluginError without a native side, VoiceChannelError when it refused; a null answer is none.
    virtual QCoro::Task<QVariant> invoke(QString method, QVariant arguments = {}) = 0;
};

// The side without an engine: "prepare" refuses with "voice_models_consent" (no size), "confirmModelsDownload"
// answers false, "cancel" answers nothing, and anything else is not served.
[[nodiscard]] std::shared_ptr<VoiceTranscriptionChannel> desktopVoiceTranscriptionChannel();

} // namespace kavo
