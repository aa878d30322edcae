// What the conversation's rows and bubbles take from neighbouring features, registered by those features
// in each program's state at install: card readers, the bubbles of voice, task, contact and game cards, the media bubble, the
// translated text, transcription, the photo jigsaw, saving and sharing media and the video first frames.
// (The media bubble itself is the conversation's own; its services are registered apart.)
// A member left empty means its feature is not there: its entry or presentation is left out and the
// message shows as text.
#pragma once

#include "base/json_fwd.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QRgb>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QWidget;

namespace kavo {

class AppState;
class ChatMessage;
class GameCardHost;
class GameCardView;
class VeradTokens;
struct VeradTextStyle;
struct Contact;

struct ContactCardReading {
    QString accountId;
    QString note;
};

struct VoiceTranscript {
    std::optional<QString> text;
    bool hidden = false;
};

// The first frames of videos, shared by every view that shows one.
class VideoPreviewSource {
public:
    virtual ~VideoPreviewSource() = default;
    // The encoded first frame of the file, for the owner; fails when there is none.
    virtual QCoro::Task<QByteArray> load(QString path, QString owner) = 0;
};

struct ConversationNeighbours {
    // Games in conversations.
    std::function<std::optional<QString>(const AppState&, const QString& text)> gameCardPreview;
    // Whether the message shows as a game card here (a text card, not recalled, not known as plain text).
    std::function<bool(const AppState&, const ChatMessage&)> isGameCard;
    // The live card; it reads the message, the retry and the menu through the host, which outlives it.
    std::function<GameCardView*(AppState&, GameCardHost& host, QWidget* parent)> gameCardBubble;
    std::function<bool(const AppState&, const ChatMessage&)> offersJigsaw;
    // "Make a jigsaw" from the picture; the context is the bubble its sheets and notices stand over.
    std::function<void(AppState&, QWidget* context, const ChatMessage&)> makeJigsaw;
    std::function<QString(const AppState&)> jigsawLabel;
    // Conversation tasks: the trimmed title of the task card a message body holds; the title of the card a
    // message carries.
    std::function<std::optional<QString>(const QString& body)> taskCardReferenceTitle;
    std::function<std::optional<QString>(const AppState&, const ChatMessage&)> taskCardTitle;
    // The card bubble takes its colour from the theme it is shown in, through the bubble's text colour.
    std::function<QWidget*(AppState&, const ChatMessage&, std::function<QRgb(const VeradTokens&)> textColor)>
        taskCardBubble;
    // The strip over the transcript of a conversation with the contact, built in a primary session only, and
    // told the page's loaded messages whenever they change.
    std::function<QWidget*(AppState&, const Contact& contact)> taskPin;
    std::function<void(QWidget* pin, const std::vector<std::shared_ptr<const ChatMessage>>& messages)> taskPinMessages;
    // Contact cards, their label ("Contact card") and the add-contact sheet of a card's account.
    std::function<std::optional<ContactCardReading>(const QString& text)> parseContactCard;
    std::function<QString(const AppState&)> contactCardLabel;
    std::function<QWidget*(AppState&, const ContactCardReading&)> contactCardBubble;
    std::function<void(AppState&, const QString& accountId)> showAddContact;
    // Voice messages: the player and the offline transcription.
    // The player takes its colour from the theme it is shown in, through the bubble's text colour.
    std::function<QWidget*(AppState&, const ChatMessage&, std::function<QRgb(const VeradTokens&)> textColor,
                           std::function<void()> onOpened)>
        voiceBar;
    std::function<bool(const ChatMessage&)> canTranscribe;
    std::function<std::optional<VoiceTranscript>(const AppState&, const ChatMessage&)> transcript;
    std::function<void(AppState&, const ChatMessage&)> hideTranscript;
    std::function<void(AppState&, const ChatMessage&, std::function<void()> onOpened)> transcribe;
    // The menu's labels of the transcript: "transcribe", "hide" and "copy".
    std::function<QString(const AppState&, const QString& key)> transcriptLabel;
    // The message text with its translation on demand, in the bubble's text colour and the conversation's chat
    // font (its size and family); the menu's entry that asks for the translation, with its label.
    std::function<QWidget*(AppState&, const ChatMessage&, std::function<QRgb(const VeradTokens&)> textColor,
                           const VeradTextStyle& chatFont)>
        translatedText;
    std::function<void(AppState&, const ChatMessage&)> translate;
    std::function<QString(const AppState&)> translateLabel;
    // Media: saving to the photo library (the menu entry's label, "Save to Photos"); sharing to another app.
    // context: the widget the menu was opened from.
    std::function<bool(const AppState&, const ChatMessage&)> canSaveMedia;
    std::function<QString(const AppState&)> saveMediaLabel;
    std::function<void(AppState&, QWidget* context, const ChatMessage&)> saveMedia;
    std::function<void(AppState&, QWidget* context, const ChatMessage&)> shareMessage;
    std::shared_ptr<VideoPreviewSource> videoPreviews;
    // The composer's voice action: the recorder for a conversation with the contact (empty: no voice action).
    std::function<void(AppState&, QWidget* screen, const Contact& contact)> recordVoice;
    // The attachment menu's tasks entry: the conversation's task page (left out of the menu while empty).
    std::function<void(AppState&, QWidget* screen, const Contact& contact)> openTasks;
    // The attachment menu's games entry for a conversation with the contact: whether it is offered, and its
    // opening (the game picker). Left out of the menu while empty.
    std::function<bool(const AppState&, const Contact& contact)> offersGames;
    std::function<void(AppState&, QWidget* screen, const Contact& contact)> openGames;
    // The showcase: whether a contact's row shows the new-showcase tag, the tag's text, and its opening of
    // the contact's showcase page from the row. No tag while empty.
    std::function<bool(const AppState&, const QString& contactId)> hasNewShowcase;
    std::function<QString(const AppState&)> newShowcaseLabel;
    std::function<void(AppState&, QWidget* row, const QString& contactId)> openShowcase;
};

// The state's neighbours, none registered before the first registration.
[[nodiscard]] const ConversationNeighbours& conversationNeighbours(const AppState& state);
// Replaces the registered neighbours (an empty set: none registered).
void registerConversationNeighbours(AppState& state, ConversationNeighbours neighbours);
// Sets one feature's members and leaves the others' as they are.
void amendConversationNeighbours(AppState& state, const std::function<void(ConversationNeighbours&)>& amend);

} // namespace kavo

namespace kavo {

// A voice message: a file whose attachment is "audio/mp4" named ".m4a", or without attachment whose local
// preview path ends ".voice.m4a".
[[nodiscard]] bool isVoiceMessage(const ChatMessage& message);

} // namespace kavo
