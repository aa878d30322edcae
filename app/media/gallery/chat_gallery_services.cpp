/*
 * Decides whether a message may appear in the gallery at a given moment, with the refusals first
 * and the history rule last.
 */
#include "media/gallery/chat_gallery_services.h"

#include "conversation/chat_history_window.h"

#include <QHash>

namespace kavo {

bool galleryImageVisible(const ChatMessage& message, const ChatGalleryServices& services, Timestamp now)
{
    if (message.kind != MessageKind::image || !message.isMedia()) return false;
    if (message.status == QLatin1String("recalled")) return false;
    if (services.mediaInvalidated && services.mediaInvalidated(message.id)) return false;
    const std::optional<Timestamp> deadline =
        services.readDeleteDeadlineFor ? services.readDeleteDeadlineFor(message.id) : std::nullopt;
    // A deadline equal to now has already passed.
    if (deadline && !(now < *deadline)) return false;
    // Skips only the history rule; the refusals above apply to a picture being sent too.
    if (message.status == QLatin1String("sending") && message.mediaPreviewPath && !message.mediaPreviewPath->isEmpty())
        return true;
    // The history rule looks deadlines up by message id, so it gets a table with this one at most.
    QHash<QString, Timestamp> deadlines;
    if (deadline) deadlines.insert(message.id, *deadline);
    return historyMessageVisible(message, now, deadlines);
}

} // namespace kavo
