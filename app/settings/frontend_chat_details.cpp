// The chat details page: its cards, their values from the state, and the editor pages it opens.
#include "settings/frontend_chat_details.h"

#include "appearance/bubble_style.h"
#include "base/async.h"
#include "home/home_views.h"
#include "home/v2_empty.h"
#include "home/v2_state_page.h"
#include "net/linked_device_claims.h"
#include "session/chat_backgrounds.h"
#include "settings/padded_scroll.h"
#include "settings/preference_detail_screen.h"
#include "settings/preference_entry_card.h"
#include "settings/settings_actions.h"
#include "settings/settings_page_push.h"
#include "settings/verad_settings_row.h"
#include "settings/verad_settings_texts.h"
#include "texts/local_text.h"
#include "verad/verad_navigator.h"

#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace kavo {

// Builds a column of cards for one conversation and keeps their values in step with the state. The
// constructor makes the rows; refresh() then writes into them after a state change and after the
// note or background editor has closed. Taps go two ways: the note, background, bubble and font
// cards open a further page, while the others pop this page with a short word.
// openFrontendChatDetails() waits for that pop and hands the word to its caller, so the action
// itself runs outside the page.
QString chatHistoryFirstTitle(AppLanguage language)
{
    // Read by languageIndex(), so the order has to follow that function: index 2 gives the Chinese
    // title, index 6 the German one. The last valid index is 8; a further language needs its entry
    // here, or the read goes past the end.
    static const char* const titles[] = {"Jump to first message", "最初のメッセージへ", "一键到头",
                                         "처음으로",              "Ir al inicio",       "Aller au début",
                                         "Zum Anfang",            "Ir ao início",       "В начало"};
    return QString::fromUtf8(titles[languageIndex(language)]);
}

namespace {

// Stands in where HomeViews has no view registered for the note, the background or the fonts, so
// the card still opens a page with its title.
QWidget* emptyEditor()
{
    auto* empty = new V2Empty(QString());
    empty->setObjectName(QStringLiteral("chat-detail-editor-empty"));
    return empty;
}

// What refresh() works out for the safety card before it touches the row. The defaults, no value
// and not destructive, hold when no source has anything to show.
struct SafetyCard {
    std::optional<QString> value;
    bool destructive = false;
};

} // namespace

FrontendChatDetails::FrontendChatDetails(const ScreenContext& context, Contact contact, QWidget* parent)
    : QWidget(parent), context_(context), contact_(std::move(contact))
{
    setObjectName(QStringLiteral("frontend-chat-details"));
    // Fills the card members as it runs. They are null until then, so the state page has to have
    // called this before the constructor reaches its first refresh().
    const auto body = [this]() -> QWidget* {
        auto* cards = new QWidget;
        auto* column = new QVBoxLayout(cards);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(16);
        const LocalText t = context_.state.t();
        // Makes one row and appends it, so the order of the calls below is the order on the page.
        // The row is returned for the cards that refresh() changes later; search, fonts and clear
        // keep their first texts and are not held.
        const auto card = [&](const char* key, const char* icon, const QString& title, std::function<void()> tap,
                              bool destructive = false) {
            PreferenceEntryCard entry;
            entry.key = QString::fromLatin1(key);
            entry.icon = QString::fromLatin1(icon);
            entry.title = title;
            entry.onTap = std::move(tap);
            entry.destructive = destructive;
            VeradSettingsRow* row = entry.build();
            column->addWidget(row);
            return row;
        };
        note_ = card("chat-detail-note", "edit_note_outlined", t.call(QStringLiteral("contactNote")),
                     [this] { openEditor(ChatDetailEditor::note); });
        safety_ = card("chat-detail-safety-code", "verified_user_outlined", t.call(QStringLiteral("safetyCode")),
                       [this] { choose(QStringLiteral("safety")); });
        card("chat-detail-search", "manage_search", t.call(QStringLiteral("chatHistorySearch")),
             [this] { choose(QStringLiteral("search")); });
        first_ = card("chat-history-first", "vertical_align_top", chatHistoryFirstTitle(context_.state.config().language()),
                      [this] { choose(QStringLiteral("first")); });
        background_ = card("chat-detail-background", "now_wallpaper_outlined", t.call(QStringLiteral("chatBackground")),
                           [this] { openEditor(ChatDetailEditor::background); });
        bubbles_ = card("chat-detail-bubbles", "chat_bubble_outline", v69Text(context_.state, QStringLiteral("bubbleTheme")),
                        [this] { openBubbles(); });
        card("chat-detail-fonts", "text_fields", t.call(QStringLiteral("fontFamily")), [this] { openFonts(); });
        card("chat-detail-clear", "delete_sweep_outlined", t.call(QStringLiteral("clearChatHistory")),
             [this] { choose(QStringLiteral("clear")); }, true);
        // A linked computer cannot block: the list ends with the clear card.
        if (!LinkedDeviceClaims::of(context_.state.session().token))
            block_ = card("chat-detail-block", "block", t.call(QStringLiteral("block")),
                          [this] { choose(QStringLiteral("block")); }, true);
        QScrollArea* scroll = paddedScroll(cards, {16, 16, 16, 32});
        scroll->setObjectName(QStringLiteral("chat-details-list"));
        return scroll;
    };
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new V2StatePage(context_.state, QStringLiteral("chatDetails"), body, true));
    // Listens to all slices because the cards draw on several of them: contacts, key notices, the
    // configuration and the appearance of the conversation.
    context_.state.whenChanged(allStateSlices, this, [this] { refresh(); });
    refresh();
}

Contact FrontendChatDetails::shownContact() const
{
    // Searched anew on each call, so a note or key that changed while the page is open is seen. A
    // contact no longer in the list falls back to the copy the page was opened with.
    for (const Contact& contact : context_.state.contacts().contacts)
        if (contact.id == contact_.id) return contact;
    return contact_;
}

void FrontendChatDetails::refresh()
{
    const AppState& state = context_.state;
    const LocalText t = state.t();
    const Contact contact = shownContact();
    // May be null, and each of its functions may be unset, so both are tested before a call.
    const SettingsActions* actions = SettingsActions::of(state);

    note_->setDetail(contact.note.isEmpty() ? std::nullopt : std::optional<QString>(contact.note));

    // The first match wins: a pending key change of the contact, then a mismatch of the user's own
    // key, then the plain safety code. With both warnings present the card shows the key change.
    // With no match the detail is cleared.
    SafetyCard safety;
    if (actions && actions->keyChangePending && actions->keyChangePending(contact)) {
        safety = {t.call(QStringLiteral("safetyKeyChangedChatNotice")), true};
    } else if (state.keyNotices().ownKeyMismatch) {
        safety = {t.call(QStringLiteral("safetyOwnKeyMismatch")), true};
    } else if (actions && actions->safetyCodeWith) {
        safety = {actions->safetyCodeWith(contact.publicKey, contact.id), false};
    }
    if (safety.destructive != safety_->options().destructive) {
        // The tile's tone and the title's colour come with the row: a flip builds the card anew.
        PreferenceEntryCard entry;
        // The new row takes over the old one's key, so it is still found under the same name.
        entry.key = safety_->objectName();
        entry.icon = QStringLiteral("verified_user_outlined");
        entry.title = t.call(QStringLiteral("safetyCode"));
        entry.onTap = [this] { choose(QStringLiteral("safety")); };
        entry.destructive = safety.destructive;
        VeradSettingsRow* row = entry.build();
        auto* column = static_cast<QVBoxLayout*>(safety_->parentWidget()->layout());
        // Has to be read before the old row is deleted, since the focus goes with it.
        const bool focused = safety_->hasFocus();
        // replaceWidget() keeps the card's place in the column and returns the old layout item,
        // which the caller owns. Deleting that item leaves the widget alive, so the row is deleted
        // on its own in the next step.
        delete column->replaceWidget(safety_, row);
        delete safety_;
        safety_ = row;
        if (focused) safety_->setFocus();
    }
    // Comes after the swap because a rebuilt row starts without a detail.
    safety_->setDetail(safety.value);

    first_->setTitle(chatHistoryFirstTitle(state.config().language()));
    background_->setDetail(t.call(chatBackgroundPathFor(state, contact.id) ? QStringLiteral("customBackground")
                                                                          : QStringLiteral("defaultBackground")));
    const QString style = actions && actions->bubbleStyleOf ? actions->bubbleStyleOf(contact.id)
                                                            : bubbleStyleFor(state, nullptr, contact.id, true).name;
    bubbles_->setDetail(v69Text(state, style));
}

void FrontendChatDetails::choose(const QString& result)
{
    // The word travels as the route's result to openFrontendChatDetails(). Outside a navigator the
    // tap does nothing.
    if (VeradNavigator* navigator = VeradNavigator::of(this)) navigator->pop(result);
}

void FrontendChatDetails::openEditor(ChatDetailEditor editor)
{
    fireAndForget(editThenRefresh(editor), "the chat detail editor");
}

QCoro::Task<void> FrontendChatDetails::editThenRefresh(ChatDetailEditor editor)
{
    // The page can be closed and deleted while the editor is open, so the guard is taken before
    // the wait and tested before any member is used again.
    const QPointer<FrontendChatDetails> alive(this);
    QCoro::Task<void> editing = openChatDetailEditor(this, context_, shownContact(), editor);
    co_await std::move(editing);
    // A chosen background is stored without telling the state's listeners: the cards read it again.
    if (alive) refresh();
}

// Context and contact are taken by value: the coroutine outlives the call that passed them, and
// callers hand in temporaries such as the result of shownContact().
QCoro::Task<void> openChatDetailEditor(QWidget* from, ScreenContext context, Contact contact, ChatDetailEditor editor)
{
    VeradNavigator& navigator = settingsNavigatorOf(from, context);
    const ScreenContext inside = settingsContextOn(navigator, context);
    const bool note = editor == ChatDetailEditor::note;
    const auto& sheet = note ? HomeViews::of(context.state).personal.contactNoteSheet
                             : HomeViews::of(context.state).personal.conversationBackgroundSheet;
    QWidget* view = sheet ? sheet(inside, contact) : emptyEditor();
    auto* page = new V2StatePage(context.state, note ? QStringLiteral("contactNote") : QStringLiteral("chatBackground"),
                                 [view] { return paddedScroll(view, {0, 16, 0, 24}); }, true);
    page->setObjectName(QStringLiteral("chat-detail-editor"));
    (void)co_await navigator.pushPage(page, QStringLiteral("kavos-chat-detail-editor"));
}

void FrontendChatDetails::openBubbles()
{
    fireAndForget(openPreferenceDetail(this, context_, PreferenceDetail::bubbles, contact_.id, std::nullopt, true),
                  "the bubble page");
}

void FrontendChatDetails::openFonts()
{
    VeradNavigator& navigator = settingsNavigatorOf(this, context_);
    const ScreenContext inside = settingsContextOn(navigator, context_);
    const auto& targets = HomeViews::of(context_.state).personal.conversationFontTargetsPage;
    // A registered font page is pushed as it is, while the note and background views are wrapped
    // in a state page here. Only the fallback needs a title of its own.
    QWidget* page = targets ? targets(inside, contact_.id)
                            : new V2StatePage(context_.state, QStringLiteral("fontFamily"), emptyEditor, true);
    fireAndForget(navigator.pushPage(page, QStringLiteral("kavos-chat-detail-fonts")), "the font targets page");
}

QCoro::Task<std::optional<QString>> openFrontendChatDetails(QWidget* from, ScreenContext context, Contact contact)
{
    VeradNavigator& navigator = settingsNavigatorOf(from, context);
    // Built before the push, because the contact is moved into the page there. An id of 42 gives
    // the route kavos-chat-details:42.
    const QString name = QStringLiteral("kavos-chat-details:") + contact.id;
    auto pushed = navigator.pushPage(new FrontendChatDetails(settingsContextOn(navigator, context), std::move(contact)), name);
    const VeradNavigator::Result result = co_await std::move(pushed);
    // Only a string counts as a choice. A page closed without a result, or with a value of another
    // type, gives none and is not converted to text.
    if (!result || result->metaType() != QMetaType::fromType<QString>()) co_return std::nullopt;
    co_return result->toString();
}

} // namespace kavo
