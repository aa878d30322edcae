// The one-to-one conversation's history window: the stored window, the displayed one with the previews of
// media this device sent, the rows shown (the window merged with the queued sends in conversation order),
// the messages the rows and the page refer to, and the row index. Keeping it current: a reloaded window is
// taken only when something shown changed (by identity), a message added at the newest end goes straight
// in, and a change of stored history is told apart from one that touches nothing shown.
#pragma once

#include "store/message_window.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>

namespace kavo {

class ChatMessage;

namespace store {
struct HistoryChange;
}

// What the window asks its page: a message's row id, the queued sends' rows by id, and the ids the page
// refers to itself (the reply target, the pinned message).
struct DirectWindowSources {
    std::function<QString(const ChatMessage&)> rowId;
    std::function<const std::map<QString, store::MessageRecord>&()> outbox;
    std::function<QStringList()> referenced;
};

class DirectWindow final {
public:
    DirectWindow(QString peerId, DirectWindowSources sources);

    [[nodiscard]] const store::MessageWindow& stored() const { return stored_; }
    [[nodiscard]] const store::MessageWindow& displayed() const { return displayed_; }
    [[nodiscard]] const store::MessageList& visible() const { return visible_; }
    [[nodiscard]] const std::map<QString, store::MessageRecord>& references() const { return references_; }
    // The row's index counted from the newest (0), by row id.
    [[nodiscard]] std::optional<int> rowIndexOf(const QString& rowId) const;
    // A shown or referenced message by id, else null.
    [[nodiscard]] const ChatMessage* message(const QString& id) const;
    [[nodiscard]] bool loaded() const { return loaded_; }
    void markLoaded() { loaded_ = true; }
    // Raised whenever the window is changed here rather than read from the store.
    [[nodiscard]] std::uint64_t localChange() const { return localChange_; }

    // The history moves replace these in place.
    [[nodiscard]] store::MessageWindow* storedSlot() { return &stored_; }
    [[nodiscard]] store::MessageWindow* displayedSlot() { return &displayed_; }
    [[nodiscard]] std::map<QString, store::MessageRecord>* referencesSlot() { return &references_; }
    [[nodiscard]] bool* loadedSlot() { return &loaded_; }

    // Whether the reload must read the store (a change marked the window stale, nothing is loaded yet or
    // the window is empty); the stale mark is taken.
    [[nodiscard]] bool takeStale();
    void markStale() { stale_ = true; }
    // The stored window is dropped, for a move back to the newest end.
    void clearStored();

    // Rebuilds the rows from the displayed window and the queued sends, keeps of the references those the
    // rows and the page still want, and indexes the rows. True when there are rows and the newest one
    // changed, or always with rows when forced.
    bool replaceVisible(bool force);

    // Takes a window read from the store with its references. The previews of media sent here are kept over
    // the stored ones (and forgotten for messages that left the window); the displayed window and the
    // references are replaced only when what is shown changed. True then, and always on the first load.
    bool adopt(store::MessageWindow window, std::map<QString, store::MessageRecord> references);
    // A media message sent from here keeps showing the picture the device holds.
    void overridePreview(const QString& id, const QString& path) { previewOverrides_.insert(id, path); }

    // A sent message takes its queued row's place at the end of the displayed window.
    void acknowledgeSend(store::MessageRecord message);
    // An edited message replaces its older self in the stored and the displayed window.
    void replaceMessage(const store::MessageRecord& message);
    // Takes the hidden read-once messages out of both windows and the references; a fresh hiding counts as
    // a change made here.
    void hide(const QSet<QString>& ids, bool fresh);
    // Takes the messages out of the displayed window; false when none of them was in it.
    bool dropDisplayed(const QSet<QString>& ids);

    // Whether a change of stored history may change the window: this conversation's, unless told by ids
    // alone that are neither shown, referenced nor queued.
    [[nodiscard]] bool concerns(const store::HistoryChange& change) const;
    // Puts a message added at the newest end into a loaded, current stored window. Refused for another
    // conversation, an empty window, a message older than the window, a reply to a message not referenced
    // and a message already held.
    [[nodiscard]] bool insertAdded(const store::MessageRecord& record);

private:
    [[nodiscard]] bool shows(const QString& id) const;
    [[nodiscard]] store::MessageList withOverrides(const store::MessageList& window, QSet<QString>& ids);

    const QString peerId_;
    const DirectWindowSources sources_;
    store::MessageWindow stored_;
    store::MessageWindow displayed_;
    store::MessageList visible_;
    std::map<QString, store::MessageRecord> references_;
    QHash<QString, int> rowIndex_;
    QHash<QString, QString> previewOverrides_;
    QHash<const ChatMessage*, store::MessageRecord> overrideMemo_;
    // Set by a change of this conversation's stored history until the window is read again.
    bool stale_ = true;
    bool loaded_ = false;
    std::uint64_t localChange_ = 0;
};

} // namespace kavo
