// The history window's shared operations of every conversation page: bringing one row of a lazily built
// transcript into view, returning to the newest end, waiting for the history to rest, and the read-once
// rules of history views.
#pragma once

#include "base/clock.h"
#include "base/timestamp.h"

#include <QCoro/QCoroTask>

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

namespace kavo {

class ChatMessage;
class ChatTranscriptView;
class LocalText;

// A loading flag that others can watch.
class ChatLoadingFlag final : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    [[nodiscard]] bool value() const { return value_; }
    void setValue(bool value);

signals:
    void changed(bool value);

private:
    bool value_ = false;
};

// Up to 32 rounds, each after a frame: scrolls the transcript by bisection until the row of the key is
// built, then centres it (120 ms, at once under reduced motion) and answers the still-current test. False
// when the test fails, the index lookup has no index, nothing is built or 32 rounds did not reach the row.
[[nodiscard]] QCoro::Task<bool> revealHistoryMessage(QString key, QPointer<ChatTranscriptView> view,
                                                     std::function<std::optional<int>()> indexOf,
                                                     std::function<bool()> stillCurrent);

// To the newest end: 280 ms on the standard curve, a jump under reduced motion.
void veradScrollToLatest(ChatTranscriptView* view);

// After the current frame: true at once when nothing loads, else when the flag turns false, or false
// after 2 seconds on the clock.
[[nodiscard]] QCoro::Task<bool> veradHistoryIdle(QPointer<QWidget> context, Clock& clock, QPointer<ChatLoadingFlag> loading);

// A deadline that is not after now has expired.
[[nodiscard]] bool readDeleteDeadlineHasExpired(Timestamp deadline, Timestamp now);

// Whether history views (search, gallery, reply preview) may show the message: never a recalled or pending
// one; otherwise until its deadline (the given one, else 24 hours after creation for a read-once message).
[[nodiscard]] bool historyMessageVisible(const ChatMessage& message, Timestamp now,
                                         const QHash<QString, Timestamp>& deadlines);

// "{hours} hr", "{minutes} min" or "{seconds}s" in the texts' language, the largest whole unit.
[[nodiscard]] QString readOnceDurationLabel(const LocalText& texts, int seconds);

} // namespace kavo
