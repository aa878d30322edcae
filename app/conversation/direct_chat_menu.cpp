// The one-to-one conversation's menu: each choice of the details page, its failures as snack bars, and the
// page closed after a block.
#include "conversation/direct_chat_menu.h"

#include "conversation/chat_history_search_page.h"
#include "conversation/chat_history_window.h"
#include "conversation/direct_thread.h"
#include "session/app_state.h"
#include "session/chat_backgrounds.h"
#include "texts/local_text.h"
#include "verad/kavo_feedback.h"
#include "verad/verad_dialogs.h"
#include "verad/verad_text_field.h"

#include <QWidget>

namespace kavo {

// Opens the details page and hands the string it returns to one branch of actOnDetails, which runs
// the matching step to its end before showChatDetails finishes. The steps go through services_ for
// the work itself and through page_ for what the page must do afterwards, such as reloading,
// revealing a message or closing. A step whose service is unset ends without a word. The page and
// this menu can go while a step waits, so a step that uses members after a wait takes a watch from
// life_ beforehand and asks it on resuming.
DirectChatMenu::DirectChatMenu(const ScreenContext& context, std::shared_ptr<const ChatScreenServices> services,
                               const DirectThread& thread, Contact contact, DirectChatMenuPage page)
    : context_(context), services_(std::move(services)), thread_(thread), contact_(std::move(contact)),
      page_(std::move(page))
{
}

QCoro::Task<void> DirectChatMenu::showChatDetails()
{
    if (!services_->chatDetails) co_return;
    const LifeGuard::Watch alive = life_.watch();
    // Kept in the coroutine's frame, so both background lookups, before and after the details
    // page, ask about the same contact.
    const QString contactId = thread_.currentContact().id;
    const std::optional<QString> background = chatBackgroundPathFor(context_.state, contactId);
    QCoro::Task<std::optional<QString>> asking = services_->chatDetails(page_.widget, thread_.currentContact());
    const std::optional<QString> choice = co_await std::move(asking);
    if (!alive.alive()) co_return;
    // The details page's own background editor stores without telling the state's listeners.
    if (chatBackgroundPathFor(context_.state, contactId) != background && page_.refreshLooks) page_.refreshLooks();
    // Comes after the background comparison: a user who edits the background and then leaves
    // without choosing still gets the looks refreshed.
    if (!choice) co_return;
    QCoro::Task<void> acting = actOnDetails(*choice);
    co_await std::move(acting);
}

// Compares the choice with fixed names; a string that matches none of them falls through and does
// nothing. The names have to agree with what the details page returns.
QCoro::Task<void> DirectChatMenu::actOnDetails(QString choice)
{
    const LifeGuard::Watch alive = life_.watch();
    if (choice == u"first") {
        // Loading the first messages while a reload runs would have two loads changing the same
        // history, so this waits for the loading flag to rest. A no from the wait ends the step
        // without loading.
        QCoro::Task<bool> resting = veradHistoryIdle(page_.widget, context_.clock, page_.loadingFlag);
        const bool idle = co_await std::move(resting);
        if (!idle || !alive.alive()) co_return;
        QCoro::Task<void> first = page_.loadFirstHistory();
        co_await std::move(first);
    } else if (choice == u"search") {
        QCoro::Task<void> searching = searchChatHistory();
        co_await std::move(searching);
    } else if (choice == u"note") {
        // The one branch that awaits nothing: the note is started with a plain call and the step
        // ends at once.
        if (services_->showContactNote) services_->showContactNote(page_.widget, thread_.currentContact());
    } else if (choice == u"background") {
        QCoro::Task<void> sheet = showChatBackgroundSheet(thread_.currentContact());
        co_await std::move(sheet);
    } else if (choice == u"clear") {
        QCoro::Task<void> clearing = clearChatHistory();
        co_await std::move(clearing);
    } else if (choice == u"block") {
        QCoro::Task<void> blocking = block();
        co_await std::move(blocking);
    } else if (choice == u"report") {
        QCoro::Task<void> reporting = report();
        co_await std::move(reporting);
    } else if (choice == u"safety") {
        QCoro::Task<void> safety = showSafety();
        co_await std::move(safety);
    }
}

// Gets a message id from the search page and has the page reveal it. Leaving the search without a
// pick gives no id, and the conversation stays where it was.
QCoro::Task<void> DirectChatMenu::searchChatHistory()
{
    if (!page_.canCompose() || !services_->searchHistory) co_return;
    const LifeGuard::Watch alive = life_.watch();
    page_.releaseComposerFocus();
    QCoro::Task<std::optional<QString>> searching =
        openChatHistorySearch(page_.widget, context_, services_, contact_.id, page_.knownMessages());
    const std::optional<QString> picked = co_await std::move(searching);
    // canCompose() is asked a second time because the account or the lock may have changed while
    // the search stood open; the answer from before the wait says nothing about now.
    if (!alive.alive() || !picked || !page_.canCompose()) co_return;
    QCoro::Task<void> revealing = page_.reveal(*picked);
    co_await std::move(revealing);
}

QCoro::Task<void> DirectChatMenu::showChatBackgroundSheet(Contact contact)
{
    if (!services_->showChatBackground) co_return;
    const LifeGuard::Watch alive = life_.watch();
    QCoro::Task<bool> sheet = services_->showChatBackground(page_.widget, std::move(contact));
    const bool changed = co_await std::move(sheet);
    // The service answers whether the background changed, so closing the sheet unchanged neither
    // repaints nor gives the success feedback.
    if (!alive.alive() || !changed) co_return;
    page_.widget->update(); // the background is read from the state when the page paints
    KavoFeedback::success(context_.state.devices());
}

// Asks first, then deletes, reloads the page and gives the success feedback last, once the emptied
// history has been read again.
QCoro::Task<void> DirectChatMenu::clearChatHistory()
{
    if (!services_->clearChatHistory) co_return;
    const LifeGuard::Watch alive = life_.watch();
    // Fetched before the waits and kept in the frame, so the catch below can word its error
    // without asking the state again.
    const LocalText t = context_.state.t();
    VeradConfirmOptions options;
    options.destructive = true;
    options.key = QStringLiteral("chat-clear-history-dialog");
    QCoro::Task<bool> asking = showVeradConfirmDialog(page_.widget, t.call(QStringLiteral("clearChatHistory")),
                                                      t.call(QStringLiteral("clearChatHistoryConfirm")),
                                                      t.call(QStringLiteral("cancel")), t.call(QStringLiteral("confirm")),
                                                      options);
    const bool yes = co_await std::move(asking);
    if (!yes || !alive.alive()) co_return;
    // The reload stands inside the try as well, so a failed reload is reported in the same way as
    // a failed deletion.
    try {
        QCoro::Task<void> clearing = services_->clearChatHistory(contact_);
        co_await std::move(clearing);
        if (!alive.alive()) co_return;
        QCoro::Task<void> reloading = page_.reload();
        co_await std::move(reloading);
        if (alive.alive()) KavoFeedback::success(context_.state.devices());
    } catch (...) {
        // The exception may arrive after the page has gone; context_ and page_ are touched only
        // while the watch says yes.
        if (alive.alive()) KavoFeedback::error(context_.state.devices());
        if (alive.alive()) page_.snack(t.error(std::current_exception()));
    }
}

// Starts blocking directly, with no question of its own.
QCoro::Task<void> DirectChatMenu::block()
{
    if (!services_->blockContact) co_return;
    const LifeGuard::Watch alive = life_.watch();
    const LocalText t = context_.state.t();
    try {
        QCoro::Task<void> blocking = services_->blockContact(contact_);
        co_await std::move(blocking);
    } catch (...) {
        if (alive.alive()) KavoFeedback::error(context_.state.devices());
        if (alive.alive()) page_.snack(t.error(std::current_exception()));
        // Leaves before the close below, so after a failure the conversation stays open and the
        // snack bar has a page to stand on.
        co_return;
    }
    if (!alive.alive()) co_return;
    KavoFeedback::success(context_.state.devices());
    // Stays the last statement: closing may take the page and this menu with it, and nothing after
    // it may use a member.
    page_.close();
}

QCoro::Task<void> DirectChatMenu::report()
{
    if (!services_->reportContact) co_return;
    const LifeGuard::Watch alive = life_.watch();
    const LocalText t = context_.state.t();
    // The dialog owns the field and may delete it when it closes: the text is kept as it is typed.
    auto reason = std::make_shared<QString>();
    auto* field = new VeradTextField(t.call(QStringLiteral("reportReason")));
    field->setObjectName(QStringLiteral("chat-report-reason"));
    // The field is also the connection's context, so the connection ends with it. The lambda and
    // this coroutine share the string, which therefore outlives the field whichever way the dialog
    // closes.
    QObject::connect(field, &QLineEdit::textChanged, field, [reason](const QString& text) { *reason = text; });
    VeradConfirmOptions options;
    options.footer = field;
    options.key = QStringLiteral("chat-report-dialog");
    QCoro::Task<bool> asking = showVeradConfirmDialog(page_.widget, t.call(QStringLiteral("report")), QString(),
                                                      t.call(QStringLiteral("cancel")), t.call(QStringLiteral("confirm")),
                                                      options);
    const bool yes = co_await std::move(asking);
    // Blank reasons count as none: "  spam " is reported as "spam", while three spaces trim to an
    // empty string and end the step without a report, even after a yes.
    const QString trimmed = reason->trimmed();
    if (!yes || !alive.alive() || trimmed.isEmpty()) co_return;
    try {
        QCoro::Task<void> reporting = services_->reportContact(contact_, trimmed);
        co_await std::move(reporting);
        if (alive.alive()) KavoFeedback::success(context_.state.devices());
    } catch (...) {
        if (alive.alive()) KavoFeedback::error(context_.state.devices());
        if (alive.alive()) page_.snack(t.error(std::current_exception()));
    }
}

// A pending key change takes precedence: its review runs instead of the safety code, which is not
// opened afterwards in the same go. No watch is needed, as no member is used after either wait.
QCoro::Task<void> DirectChatMenu::showSafety()
{
    // A copy in the frame, so both services are asked about the same contact and it stays valid
    // while the safety page is awaited.
    const Contact contact = thread_.currentContact();
    if (services_->pendingKeyChange)
        if (std::optional<SafetyKeyChangedException> change = services_->pendingKeyChange(contact)) {
            QCoro::Task<void> reviewing = page_.reviewKeyChange(std::move(*change));
            co_await std::move(reviewing);
            co_return;
        }
    if (!services_->showSafetyCode) co_return;
    QCoro::Task<void> showing = services_->showSafetyCode(page_.widget, contact);
    co_await std::move(showing);
}

} // namespace kavo
