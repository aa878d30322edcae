#include "platform/voice_transcription_channel.h"

namespace kavo {
namespace {

class DesktopVoiceChannel final : public VoiceTranscriptionChannel {
public:
    QCoro::Task<QVariant> invoke(QString method, QVariant) override
    {
        if (method == QLatin1String("prepare")) throw VoiceChannelError(QStringLiteral("voice_models_consent"));
        if (method == QLatin1String("confirmModelsDownload")) co_return QVariant(false);
        if (method == QLatin1String("cancel")) co_return QVariant();
        throw MissingPluginError("No implementation for " + method.toStdString() + " on " + channelName);
    }
};

} // namespace

std::shared_ptr<VoiceTranscriptionChannel> desktopVoiceTranscriptionChannel()
{
    return std::make_shared<DesktopVoiceChannel>();
}

} // namespace kavo
