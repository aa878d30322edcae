/*
 * Keeps the selection as a set of message ids, apart from the rows: rows() asks the page for its
 * current rows and filters them by id, so the result follows what is shown at that moment. Each
 * change to the set ends in syncKeys, which enables the two shortcuts only while ids are held.
 * What may be forwarded or deleted is asked of the thread anew each time, because the answer
 * depends on the clock.
 */
#include "conversation/conversation_selection.h"

#include <QKeySequence>
#include <QWidget>

#include <algorithm>

namespace kavo {

ConversationSelection::ConversationSelection(const ConversationThread& thread, const Clock& clock,
                                             std::function<const store::MessageList&()> shown)
    : thread_(thread), clock_(clock), shown_(std::move(shown))
{
}

bool ConversationSelection::toggle(const ChatMessage& message)
{
    if (!thread_.actionsFor(message, clock_.now()).select) return false;
    // remove() reports whether the id was there, so one call decides the direction: with {a, b},
    // toggling b leaves {a}, and toggling it again gives {a, b}.
    if (!ids_.remove(message.id)) ids_.insert(message.id);
    syncKeys();
    return true;
}

bool ConversationSelection::clear()
{
    if (ids_.isEmpty()) return false;
    ids_.clear();
    syncKeys();
    return true;
}

void ConversationSelection::drop(const QSet<QString>& ids)
{
    ids_ -= ids;
    syncKeys();
}

store::MessageList ConversationSelection::rows() const
{
    store::MessageList selected;
    if (ids_.isEmpty()) return selected;
    // Selected ids without a shown row are passed over, so the list can be shorter than size():
    // with ids {a, b, c}, b still sending and c not shown, only a comes back.
    for (const store::MessageRecord& row : shown_())
        if (ids_.contains(row->id) && row->status != QLatin1String("sending")) selected.push_back(row);
    return selected;
}

bool ConversationSelection::every(bool ThreadRowActions::*action) const
{
    const store::MessageList selected = rows();
    // One clock reading serves all rows, so they are judged at the same instant. The test for
    // empty is needed because all_of is true for an empty range.
    const Timestamp now = clock_.now();
    return !selected.empty() && std::all_of(selected.begin(), selected.end(), [&](const store::MessageRecord& row) {
        return thread_.actionsFor(*row, now).*action;
    });
}

bool ConversationSelection::canForward() const
{
    return every(&ThreadRowActions::forward);
}

bool ConversationSelection::canDelete() const
{
    return every(&ThreadRowActions::remove);
}

void ConversationSelection::installKeys(QWidget* page, std::function<void()> cancel, std::function<void()> remove)
{
    // Shortcuts of the page and its children, so a focused row's Esc ends the selection before the
    // navigator's Esc would leave the page.
    cancelKey_ = new QShortcut(QKeySequence(Qt::Key_Escape), page);
    cancelKey_->setContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(cancelKey_, &QShortcut::activated, page, std::move(cancel));
    deleteKey_ = new QShortcut(QKeySequence(Qt::Key_Delete), page);
    deleteKey_->setContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(deleteKey_, &QShortcut::activated, page, [this, remove = std::move(remove)] {
        // The key is enabled for any non-empty selection, so permission is checked at the press;
        // one row that cannot be deleted leaves Delete without effect.
        if (canDelete()) remove();
    });
    syncKeys();
}

void ConversationSelection::syncKeys()
{
    // Both pointers are null until installKeys has run, and a QPointer turns null again when the
    // page deletes its shortcuts.
    if (cancelKey_) cancelKey_->setEnabled(!ids_.isEmpty());
    if (deleteKey_) deleteKey_->setEnabled(!ids_.isEmpty());
}

} // namespace kavo
