// The frame both conversation pages stand in: the page's column, the body on the canvas (with the
// conversation's picture where the page has one), the rows the page stacks over the transcript, the
// transcript's area with its list, empty state and jump button placed on each resize, the newer-history row
// and the reply holder under it, and the safe-area viewport around the body.
#pragma once

#include "store/message_window.h"
#include "texts/app_language.h"

#include <QDate>
#include <QList>
#include <QString>

#include <functional>
#include <vector>

class QVBoxLayout;
class QWidget;

namespace kavo {

class ChatTranscriptView;
class Clock;
class ChatWindowMetrics;
class HistoryPageButton;
class TranscriptLatestEnd;
class VeradJumpToLatest;

// The object names the tests and tools find the frame's parts by; an empty name leaves the part unnamed,
// an empty `emptyState` leaves the page without an empty state.
struct ConversationFrameKeys {
    // The names a page gives the parts after its prefix ("chat" gives "chat-transcript",
    // "chat-task-pin", "chat-history-latest", "chat-history-newer" and "chat-reply"); the rest unnamed.
    [[nodiscard]] static ConversationFrameKeys named(const QString& prefix);

    QString body;
    QString taskPin;
    QString transcriptArea;
    QString transcript;
    QString emptyState;
    QString latest;
    QString newer;
    QString replyHolder;
};

// What the page hands the frame.
struct ConversationFramePage {
    // The page; the frame's column is its layout.
    QWidget* widget = nullptr;
    // Stacked over the task pin holder, in this order.
    std::vector<QWidget*> rowsAbove;
    std::function<QWidget*(int index, QWidget* recycled)> buildRow;
    // The page's readable inset, which the jump button and the list keep from the sides.
    std::function<double()> readableInset;
    // After the overlays took their place: the page refreshes its transcript.
    std::function<void()> placed;
    // The jump button's move back to the newest end.
    TranscriptLatestEnd* latest = nullptr;
    std::function<void()> loadNewer;
    // A drag of the transcript (and, where `tapDismissesKeyboard`, a tap on its area) takes the keyboard away.
    std::function<void()> dismissKeyboard;
    bool tapDismissesKeyboard = false;
    QString emptyTitle;
    // The list's space above and below inside the area.
    int transcriptMargin = 0;
};

class ConversationPageFrame {
public:
    ConversationPageFrame(Clock& clock, AppLanguage language, ConversationFrameKeys keys, ConversationFramePage page);

    [[nodiscard]] QVBoxLayout* column() const { return column_; }
    [[nodiscard]] QWidget* body() const { return body_; }
    // The body's column, for the page's bottom bar under the reply holder.
    [[nodiscard]] QVBoxLayout* bodyColumn() const { return bodyColumn_; }
    [[nodiscard]] QWidget* taskPinHolder() const { return taskPinHolder_; }
    [[nodiscard]] QWidget* transcriptArea() const { return transcriptArea_; }
    [[nodiscard]] ChatTranscriptView* transcript() const { return transcript_; }
    [[nodiscard]] QWidget* emptyState() const { return emptyState_; }
    [[nodiscard]] VeradJumpToLatest* jumpButton() const { return jump_; }
    [[nodiscard]] HistoryPageButton* newerButton() const { return newer_; }
    [[nodiscard]] QWidget* replyHolder() const { return replyHolder_; }

    // Wraps the body, with everything the page placed in it, in the safe-area viewport under the header.
    void placeViewport(ChatWindowMetrics& metrics);
    // The conversation's picture behind the transcript; empty shows the canvas alone.
    void setPicture(const QString& path);
    [[nodiscard]] QString picture() const;
    // The list's place in the area: 28 px from the sides (14 when narrower than 600) beyond the inset.
    void placeTranscript(double inset);
    // The rows, oldest first, each under its row id, with the earlier-history row past the oldest where
    // `earlierKey` is not empty: changed keys set the list's rows, changed rows (or `force`) build them again.
    void showRows(const store::MessageList& rows, const std::function<QString(const ChatMessage&)>& rowId, const QString& earlierKey,
                  bool force = false);
    // The empty state instead of the list; nothing without an empty state.
    void showEmpty(bool empty);
    void placeOverlays();
    // The keyboard's order: the header's widgets, then the transcript, then the composer's; the rows' widgets
    // come and go between.
    void chainFocus(const QList<QWidget*>& header, const QList<QWidget*>& composer);
    // The page's own canvas, from the page's paint event, in the theme it is shown in.
    void paintCanvas();

private:
    Clock& clock_;
    ConversationFramePage page_;
    QVBoxLayout* column_ = nullptr;
    QWidget* body_ = nullptr;
    QVBoxLayout* bodyColumn_ = nullptr;
    QWidget* taskPinHolder_ = nullptr;
    QWidget* transcriptArea_ = nullptr;
    ChatTranscriptView* transcript_ = nullptr;
    QWidget* emptyState_ = nullptr;
    VeradJumpToLatest* jump_ = nullptr;
    HistoryPageButton* newer_ = nullptr;
    QWidget* replyHolder_ = nullptr;
    // The rows the list was last built from, and the local day then (the day separators name days by it).
    store::MessageList shownRows_;
    QDate shownDay_;
};

} // namespace kavo
