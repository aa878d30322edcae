// The sound choices as the sounds channel keeps them: the categories and built-in sounds, the choices
// read with "get", and the file names the push registration sends.
#pragma once

#include "platform/sounds_channel.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <map>

namespace kavo {

// "message", "audio", "video".
[[nodiscard]] const QStringList& soundCategories();
// "default", "chime", "ripple", "pulse", "silent".
[[nodiscard]] const QStringList& builtInSoundIds();

// The answer of "get": category → {"id", "label", "filename"}; none reads as the empty map. A failure of
// the call reaches the caller.
QCoro::Task<QVariantMap> readSoundPreferences(SoundsChannel& channel);
// The chosen sound id of a category; a missing category, an entry that is not a map or one without an
// "id" text reads as "default".
[[nodiscard]] QString chosenSoundId(const QVariantMap& preferences, const QString& category);
// "message_sound", "audio_sound", "video_sound": each category's "filename", or "default" when its entry
// has none or is malformed (one bad entry must not fail the whole push registration). A channel without
// a native side, or a platform error, gives the empty map; other failures reach the caller.
QCoro::Task<std::map<QString, QString>> pushSoundPreferences(SoundsChannel& channel);
// The same, holding the channel while it runs (for callers that do not outlive it).
QCoro::Task<std::map<QString, QString>> pushSoundPreferencesOf(std::shared_ptr<SoundsChannel> channel);

} // namespace kavo
