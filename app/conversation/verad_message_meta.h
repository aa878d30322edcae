// The small line under the last bubble of a run: the read-once flame, the time and, for own messages,
// the sending state ("Sending…" with its clock, "Not sent" in the danger colour, "Sent" on the latest
// sent message only).
#pragma once

#include "model/chat_message.h"

#include <QWidget>

class QLabel;

namespace kavo {

class AppState;
class VeradGlyphIcon;

// The status part of the meta line for an own message, or none.
enum class VeradMetaStatus { none, sending, notSent, sent };
[[nodiscard]] VeradMetaStatus veradMetaStatus(const ChatMessage& message, bool showSentLabel);

class VeradMessageMeta final : public QWidget {
public:
    VeradMessageMeta(const AppState& state, const ChatMessage& message, bool showSentLabel, QWidget* parent = nullptr);
    // clock: the message's time as its row already shows it (veradMessageClock).
    VeradMessageMeta(const AppState& state, const ChatMessage& message, const QString& clock, bool showSentLabel,
                     QWidget* parent = nullptr);

    // Shows another message in place when its line has the same parts (flame, status); false otherwise,
    // and nothing changed.
    bool refill(const AppState& state, const ChatMessage& message, const QString& clock, bool showSentLabel);

    [[nodiscard]] VeradMetaStatus status() const { return status_; }
    [[nodiscard]] QLabel* timeLabel() const { return time_; }
    // Null without a status.
    [[nodiscard]] QLabel* statusLabel() const { return statusLabel_; }
    [[nodiscard]] VeradGlyphIcon* flame() const { return flame_; }
    // The clock before "Sending…", else null.
    [[nodiscard]] VeradGlyphIcon* clockGlyph() const { return clock_; }
    // The whole line as read out: the flame's label, the time and the status.
    [[nodiscard]] QString text() const;

private:
    void recolor();
    void name(const ChatMessage& message);

    VeradMetaStatus status_;
    VeradGlyphIcon* flame_ = nullptr;
    VeradGlyphIcon* clock_ = nullptr;
    QLabel* time_ = nullptr;
    QLabel* statusLabel_ = nullptr;
};

} // namespace kavo
