/*
 * Builds the title and the ordered tiles of a conversation's attachment panel from the interface
 * language and the offer's flags. Photos, files and emoji are there in each case, while the offer
 * decides on the camera, tasks, games and calls. Each tile carries an id, a glyph, a label and an
 * object name.
 */
#include "media/attachments/chat_attachment_items.h"

#include "conversation/conversation_text_table.h"
#include "session/app_state.h"
#include "texts/local_text.h"

namespace kavo {

QString chatAttachmentTitle(const AppState& state)
{
    return state.t().call(QStringLiteral("attachMedia"));
}

std::vector<VeradAttachmentItem> chatAttachmentItems(const AppState& state, const ChatAttachmentLabels& labels,
                                                     const ChatAttachmentOffer& offer)
{
    const LocalText t = state.t();
    const ChatComposerText composer(state.config().language());
    // Keeps the object names of group and direct chats apart, as in group-emoji-toggle and
    // chat-emoji-toggle.
    const QString prefix = offer.group ? QStringLiteral("group-") : QStringLiteral("chat-");
    std::vector<VeradAttachmentItem> items;
    items.push_back({QStringLiteral("photos"), VeradGlyph::image, t.call(QStringLiteral("choosePhoto")),
                     prefix + QStringLiteral("attachment-chooseImage")});
    if (offer.camera)
        items.push_back({QStringLiteral("camera"), VeradGlyph::camera, t.call(QStringLiteral("takePhoto")),
                         prefix + QStringLiteral("attachment-takePhoto")});
    items.push_back({QStringLiteral("files"), VeradGlyph::file, composer.call(QStringLiteral("files")),
                     prefix + QStringLiteral("attachment-chooseFile")});
    // The id and object name stay the same while the glyph and label follow the panel's state, so
    // the tile can be found whether the emoji panel is open or not.
    items.push_back({QStringLiteral("emoji"), offer.emojiOpen ? VeradGlyph::close : VeradGlyph::emoji,
                     composer.call(offer.emojiOpen ? QStringLiteral("keyboard") : QStringLiteral("emoji")),
                     prefix + QStringLiteral("emoji-toggle")});
    if (offer.tasks)
        items.push_back({QStringLiteral("tasks"), VeradGlyph::tasks, labels.tasks, prefix + QStringLiteral("task-collaboration")});
    if (offer.games)
        items.push_back({QStringLiteral("games"), VeradGlyph::games, labels.games, offer.group ? QStringLiteral("group-chat-games") : QStringLiteral("chat-games")});
    // The two call tiles come last, which is why the list can end here when calls are not offered.
    if (!offer.calls) return items;
    items.push_back({QStringLiteral("voiceCall"), VeradGlyph::phone, t.call(QStringLiteral("voiceCall")),
                     QStringLiteral("chat-voice-call")});
    items.push_back({QStringLiteral("videoCall"), VeradGlyph::video, t.call(QStringLiteral("videoCall")),
                     QStringLiteral("chat-video-call")});
    return items;
}

} // namespace kavo
