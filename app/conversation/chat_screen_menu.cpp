// The one-to-one conversation page: what it does with the choice made on the conversation's details page
// (the first message, the history search, the note, the background, deleting the history, blocking,
// reporting, the safety code), and how it closes itself after a block.
#include "conversation/chat_screen.h"

#include "base/async.h"
#include "conversation/chat_composer.h"
#include "conversation/chat_history_search_page.h"
#include "conversation/chat_history_window.h"
#include "home/home_conversation_pane.h"
#include "session/app_state.h"
#include "texts/local_text.h"
#include "verad/kavo_feedback.h"
#include "verad/verad_dialogs.h"
#include "verad/verad_navigator.h"
#include "verad/verad_text_field.h"

#include <QPointer>

#include <memory>

namespace kavo {

// Waits for the choice and passes it to actOnDetails. The page can be destroyed while the question
// is open, so the guarded pointer is tested before a member is used again; an empty optional ends
// the call with no action.
QCoro::Task<void> ChatScreen::showChatDetails()
{
    if (!services_->chatDetails) co_return;
    const QPointer<ChatScreen> self(this);
    const std::optional<QString> choice = co_await services_->chatDetails(this, currentContact());
    if (!self || !choice) co_return;
    co_await actOnDetails(*choice);
}

// The choice is taken by value, so the string lives in the coroutine's own frame across the waits
// below. A string that matches no branch does nothing.
QCoro::Task<void> ChatScreen::actOnDetails(QString choice)
{
    const QPointer<ChatScreen> self(this);
    if (choice == u"first") {
        // The first history loads only when the wait reports idle and the page still exists;
        // otherwise the choice is dropped without a notice.
        const bool idle = co_await veradHistoryIdle(this, context_.clock, loadingFlag_);
        if (idle && self) co_await self->loadFirstHistory();
    } else if (choice == u"search") {
        co_await searchChatHistory();
    } else if (choice == u"note") {
        if (services_->showContactNote) services_->showContactNote(this, currentContact());
    } else if (choice == u"background") {
        co_await showChatBackgroundSheet(currentContact());
    } else if (choice == u"clear") {
        co_await clearChatHistory();
    } else if (choice == u"block") {
        co_await block();
    } else if (choice == u"report") {
        co_await report();
    } else if (choice == u"safety") {
        co_await showSafety();
    }
}

QCoro::Task<void> ChatScreen::searchChatHistory()
{
    if (!canCompose() || !services_->searchHistory) co_return;
    const QPointer<ChatScreen> self(this);
    if (composer_) composer_->field()->clearFocus();
    // The search works on a copy of the list, so replacing windowList_ while it is open does not
    // change what it was given. Before a window exists it gets an empty list.
    const store::MessageList known = windowList_ ? *windowList_ : store::MessageList{};
    const std::optional<QString> picked = co_await openChatHistorySearch(this, context_, services_, contact_.id, known);
    // canCompose is asked a second time because its answer may have changed while the search was
    // open; the picked message is then not revealed.
    if (!self || !picked || !self->canCompose()) co_return;
    co_await self->revealChatMessage(*picked);
}

QCoro::Task<void> ChatScreen::showChatBackgroundSheet(Contact contact)
{
    if (!services_->showChatBackground) co_return;
    const QPointer<ChatScreen> self(this);
    const bool changed = co_await services_->showChatBackground(this, std::move(contact));
    // A false result means the background stayed as it was, so there is neither a repaint nor
    // success feedback.
    if (!self || !changed) co_return;
    self->update(); // the background is read from the state when the page paints
    KavoFeedback::success(context_.state.devices());
}

// Deletes only after a confirmed dialog. The guard is tested again after each co_await, because
// each of them can outlast the page.
QCoro::Task<void> ChatScreen::clearChatHistory()
{
    if (!services_->clearChatHistory) co_return;
    const QPointer<ChatScreen> self(this);
    const LocalText t = context_.state.t();
    VeradConfirmOptions options;
    options.destructive = true;
    options.key = QStringLiteral("chat-clear-history-dialog");
    const bool yes = co_await showVeradConfirmDialog(this, t.call(QStringLiteral("clearChatHistory")),
                                                     t.call(QStringLiteral("clearChatHistoryConfirm")),
                                                     t.call(QStringLiteral("cancel")), t.call(QStringLiteral("confirm")),
                                                     options);
    if (!yes || !self) co_return;
    // Clearing and reloading share one try: success is signalled only after both have finished,
    // and an exception from load() is reported just like one from the clearing itself.
    try {
        co_await self->services_->clearChatHistory(self->contact_);
        if (self) co_await self->load();
        if (self) KavoFeedback::success(context_.state.devices());
    } catch (...) {
        if (self) KavoFeedback::error(context_.state.devices());
        if (self) self->showSnack(t.error(std::current_exception()));
    }
}

// Unlike clearing and reporting, this asks for no confirmation here: the service is called at
// once. If it throws, the page stays open and shows the error; the conversation closes only after
// the call has returned normally.
QCoro::Task<void> ChatScreen::block()
{
    if (!services_->blockContact) co_return;
    const QPointer<ChatScreen> self(this);
    const LocalText t = context_.state.t();
    try {
        co_await services_->blockContact(contact_);
    } catch (...) {
        if (self) KavoFeedback::error(context_.state.devices());
        if (self) self->showSnack(t.error(std::current_exception()));
        co_return;
    }
    if (self) KavoFeedback::success(context_.state.devices());
    // Closing comes last because it can take this page away; no member is used after it.
    if (self) self->closeConversation();
}

QCoro::Task<void> ChatScreen::report()
{
    if (!services_->reportContact) co_return;
    const QPointer<ChatScreen> self(this);
    const LocalText t = context_.state.t();
    // The dialog owns the field and may delete it when it closes: the text is kept as it is typed.
    auto reason = std::make_shared<QString>();
    auto* field = new VeradTextField(t.call(QStringLiteral("reportReason")));
    field->setObjectName(QStringLiteral("chat-report-reason"));
    // The lambda holds its own share of the string, so the typed text can still be read below when
    // the field is gone. Naming the field as context ends the connection together with it.
    QObject::connect(field, &QLineEdit::textChanged, field, [reason](const QString& text) { *reason = text; });
    VeradConfirmOptions options;
    options.footer = field;
    options.key = QStringLiteral("chat-report-dialog");
    const bool yes = co_await showVeradConfirmDialog(this, t.call(QStringLiteral("report")), QString(),
                                                     t.call(QStringLiteral("cancel")), t.call(QStringLiteral("confirm")),
                                                     options);
    // Typing "  spam " sends "spam". Three blanks trim to an empty string, and then nothing is
    // sent and no feedback is given, even if the dialog was confirmed.
    const QString trimmed = reason->trimmed();
    if (!yes || !self || trimmed.isEmpty()) co_return;
    try {
        co_await self->services_->reportContact(self->contact_, trimmed);
        if (self) KavoFeedback::success(context_.state.devices());
    } catch (...) {
        if (self) KavoFeedback::error(context_.state.devices());
        if (self) self->showSnack(t.error(std::current_exception()));
    }
}

// A pending key change takes precedence over the safety code: while one exists the function
// returns without showing the code, whether or not a review could be started.
QCoro::Task<void> ChatScreen::showSafety()
{
    const Contact contact = currentContact();
    if (services_->pendingKeyChange)
        if (std::optional<SafetyKeyChangedException> change = services_->pendingKeyChange(contact)) {
            // The flag keeps a second review from starting over one that is already running.
            if (!safetyReviewRunning_ && services_->confirmSafetyKeyChange) co_await runSafetyReview(std::move(*change));
            co_return;
        }
    if (services_->showSafetyCode) co_await services_->showSafetyCode(this, contact);
}

// An embedded page asks its pane to close and returns even when no pane is found, so it never pops
// a navigator that holds the surrounding page. A page of its own pops one level, and only if there
// is something to go back to.
void ChatScreen::closeConversation()
{
    if (embedded()) {
        if (const ConversationPaneScope* pane = ConversationPaneScope::maybeOf(this)) pane->close();
        return;
    }
    // A page of its own, in the settings pane's navigation or the window's: back one page.
    if (VeradNavigator* navigator = VeradNavigator::of(this); navigator && navigator->canPop()) navigator->pop();
}

} // namespace kavo
