// What the full-screen gallery works through: the stored pictures of a conversation, the read-once
// deadlines and withdrawn media, the decrypted files, the read countdown of a shown picture, the picture
// ratios and the save menu. The root fills one record over the account's services; tests fill fakes.
// An empty save menu means saving is not there yet: the long press does nothing.
#pragma once

#include "base/timestamp.h"
#include "model/chat_message.h"
#include "store/history_query.h"
#include "store/message_window.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace kavo {

struct ChatGalleryServices {
    using StillWanted = std::function<bool()>;

    // The conversation's stored messages of the query (`known` itself when nothing changed).
    std::function<QCoro::Task<store::MessageWindow>(QString peerId, store::ChatHistoryQuery query,
                                                    store::MessageWindow known)>
        loadMessages;
    std::function<std::optional<Timestamp>(const QString& messageId)> readDeleteDeadlineFor;
    // The message's media was withdrawn (deleted, recalled, expired) and may no longer be shown.
    std::function<bool(const QString& messageId)> mediaInvalidated;
    // The decrypted local file; fails while locked, in the background or for withdrawn media.
    std::function<QCoro::Task<QString>(ChatMessage message)> ensureMediaAvailable;
    // Marks the shown picture read and gives a read-once one its deadline, while the test holds.
    std::function<QCoro::Task<void>(ChatMessage message, StillWanted visible)> startMediaReadDeleteCountdown;
    // The picture's aspect ratio from its header (none when unknown), while the test holds.
    std::function<QCoro::Task<std::optional<double>>(QString messageId, QString path, StillWanted wanted)> pictureAspect;
    std::function<void(QWidget* context, const ChatMessage& message)> showSaveMenu;

    // What the members above live on.
    std::shared_ptr<void> keepAlive;
};

// Whether a message belongs in a gallery now: a picture message that is neither recalled, withdrawn nor
// past its read-once deadline; a picture still being sent shows from its local preview; otherwise the
// history views' read-once rule decides.
[[nodiscard]] bool galleryImageVisible(const ChatMessage& message, const ChatGalleryServices& services, Timestamp now);

} // namespace kavo
