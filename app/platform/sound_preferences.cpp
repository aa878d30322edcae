/*
 * Reads the sound choices from the channel and turns them into ids and file names. The channel's
 * answer is loosely typed, so each lookup checks the type at every level and falls back to
 * "default". The push variant builds on the plain read and settles which channel errors count as
 * no choices.
 */
#include "platform/sound_preferences.h"

#include "base/errors.h"

namespace kavo {

namespace {

// Checks types instead of converting: an "id" holding the number 5 gives none, not "5". A missing
// category yields an invalid QVariant, which fails the first check.
std::optional<QString> entryText(const QVariantMap& preferences, const QString& category, const char* key)
{
    const QVariant entry = preferences.value(category);
    if (entry.typeId() != QMetaType::QVariantMap) return std::nullopt;
    const QVariant value = entry.toMap().value(QString::fromLatin1(key));
    if (value.typeId() != QMetaType::QString) return std::nullopt;
    return value.toString();
}

} // namespace

const QStringList& soundCategories()
{
    static const QStringList categories{QStringLiteral("message"), QStringLiteral("audio"), QStringLiteral("video")};
    return categories;
}

const QStringList& builtInSoundIds()
{
    static const QStringList ids{QStringLiteral("default"), QStringLiteral("chime"), QStringLiteral("ripple"),
                                 QStringLiteral("pulse"), QStringLiteral("silent")};
    return ids;
}

QCoro::Task<QVariantMap> readSoundPreferences(SoundsChannel& channel)
{
    QCoro::Task<QVariant> asking = channel.invoke(QStringLiteral("get"), QVariant());
    const QVariant answer = co_await std::move(asking);
    co_return answer.typeId() == QMetaType::QVariantMap ? answer.toMap() : QVariantMap();
}

QString chosenSoundId(const QVariantMap& preferences, const QString& category)
{
    // The id is not compared with builtInSoundIds(), so an unknown text is returned as it stands.
    return entryText(preferences, category, "id").value_or(QStringLiteral("default"));
}

QCoro::Task<std::map<QString, QString>> pushSoundPreferences(SoundsChannel& channel)
{
    QVariantMap preferences;
    try {
        QCoro::Task<QVariantMap> reading = readSoundPreferences(channel);
        preferences = co_await std::move(reading);
    } catch (const MissingPluginError&) {
        co_return std::map<QString, QString>();
    } catch (const PlatformChannelError&) {
        co_return std::map<QString, QString>();
    }
    // Once the read succeeds there are always three entries, even from empty preferences; an empty
    // result therefore means that the channel failed.
    std::map<QString, QString> files;
    for (const QString& category : soundCategories())
        files[category + QStringLiteral("_sound")] = entryText(preferences, category, "filename").value_or(QStringLiteral("default"));
    co_return files;
}

QCoro::Task<std::map<QString, QString>> pushSoundPreferencesOf(std::shared_ptr<SoundsChannel> channel)
{
    // The inner coroutine holds only a reference; the shared pointer in this coroutine's frame
    // keeps the channel alive until it ends.
    QCoro::Task<std::map<QString, QString>> reading = pushSoundPreferences(*channel);
    co_return co_await std::move(reading);
}

} // namespace kavo
