// The blocked contacts page and its safety form.
#include "settings/blocked_contacts_page.h"

#include "base/async.h"
#include "home/home_ports.h"
#include "profile/user_avatar.h"
#include "session/app_state.h"
#include "session/contact_names.h"
#include "settings/report_contact_dialog.h"
#include "settings/settings_actions.h"
#include "settings/settings_loading_bar.h"
#include "settings/verad_settings_destinations.h"
#include "settings/verad_settings_group.h"
#include "settings/verad_settings_icon.h"
#include "settings/verad_settings_list.h"
#include "settings/verad_settings_paragraph.h"
#include "settings/verad_settings_row.h"
#include "settings/verad_settings_scaffold.h"
#include "settings/verad_settings_styles.h"
#include "settings/verad_settings_texts.h"
#include "texts/local_text.h"
#include "verad/kavo_feedback.h"
#include "verad/verad_buttons.h"
#include "verad/verad_theme_scope.h"

#include <QApplication>
#include <QKeyEvent>
#include <QRegion>
#include <QPointer>
#include <QVBoxLayout>

#include <map>

namespace kavo {

// Merges the three lists by id, the later list winning while the person keeps the place first
// taken. Members A and B, contacts B2 and C, then blocked A2 give A2, B2, C. The own id is
// filtered out of the group members only.
QList<Contact> safetyPeople(const QList<Json>& groupMembers, const QList<Contact>& contacts,
                            const QList<Contact>& blocked, const QString& ownId)
{
    QList<Contact> people;
    std::map<QString, qsizetype> position;
    const auto put = [&](const Contact& person) {
        const auto found = position.find(person.id);
        if (found != position.end()) {
            people[found->second] = person;
            return;
        }
        // The size before the append is the index the person is about to get. Nothing is removed
        // or reordered later, so stored indexes stay valid.
        position.emplace(person.id, people.size());
        people.push_back(person);
    };
    for (const Json& member : groupMembers) {
        if (!member.is_object()) continue;
        try {
            Contact person = Contact::fromJson(member);
            if (person.id != ownId) put(person);
        } catch (const std::exception&) {
            // A member without the fields of a person is nobody to report.
        }
    }
    for (const Contact& contact : contacts) put(contact);
    for (const Contact& contact : blocked) put(contact);
    return people;
}

namespace {

// An icon button whose glyph takes the accent of the scope it is shown in.
class AccentIconButton final : public VeradRoundButton {
public:
    // The base needs a look before this widget exists to be asked for its scope, so the light
    // tokens serve as a start and themeChanged() replaces them at once.
    AccentIconButton(VeradGlyph glyph, const QString& label)
        : VeradRoundButton(glyph, label, lookFor(VeradTokens::of(VeradBrightness::light)))
    {
        setToolTip(label);
        themeChanged();
    }

protected:
    void themeChanged() override { setLook(lookFor(VeradThemeScope::tokensOf(this))); }

private:
    static VeradRoundLook lookFor(const VeradTokens& tokens)
    {
        return {0x00000000, tokens.accent, 40, 22, {}, tokens.fillSubtle};
    }
};

// The person's avatar clipped to a circle.
class RoundAvatar final : public QWidget {
public:
    RoundAvatar(const Contact& contact, double size) : side_(int(size))
    {
        setFixedSize(side_, side_);
        auto* avatar = new UserAvatar(contact.username, size, kAvatarIconColor, contact.avatarPreset, contact.avatarImage, this);
        avatar->setGeometry(0, 0, int(size), int(size));
        // The ellipse is taken from the avatar's rectangle after its geometry is set, since a mask
        // does not follow later size changes.
        avatar->setMask(QRegion(avatar->rect(), QRegion::Ellipse));
    }
    // The row lays its leading view out by its hint.
    [[nodiscard]] QSize sizeHint() const override { return {side_, side_}; }

private:
    int side_;
};

} // namespace

// Both modes share this class: safetyMode_ picks the title, the people listed and whether a row's
// button reports or restores.
BlockedContactsPage::BlockedContactsPage(const ScreenContext& context, bool safetyMode, QWidget* parent)
    : QWidget(parent), context_(context), safetyMode_(safetyMode)
{
    setObjectName(safetyMode_ ? QStringLiteral("safety-page") : QStringLiteral("blocked-contacts-page"));
    // Focus on the page itself lets F5 arrive when no control inside has it, and gives rebuild() a
    // place to put the focus when the old control cannot take it back.
    setFocusPolicy(Qt::StrongFocus);
    const AppState& state = context_.state;
    items_ = new QWidget;
    items_->setObjectName(QStringLiteral("blocked-contacts-items"));
    auto* column = new QVBoxLayout(items_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(20);
    list_ = new VeradSettingsList(context_.clock, {items_}, nullptr, 16, 20);
    // The design system has no pull to refresh: the header's action and F5 load again.
    auto* refresh = new VeradCircleButton(VeradGlyph::refresh, state.t().call(QStringLiteral("retry")),
                                          VeradCircleButton::Kind::quiet);
    refresh->setObjectName(QStringLiteral("blocked-contacts-refresh"));
    refresh->setToolTip(refresh->accessibleName());
    connect(refresh, &QAbstractButton::clicked, this, [this] { fireAndForget(load(), "the blocked contacts"); });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new VeradSettingsScaffold(
        personalText(state, safetyMode_ ? QStringLiteral("safety") : QStringLiteral("blacklist")), list_, {refresh}));
    // These slices feed what items() shows, the names, the texts and the own id among them. The
    // lock belongs here because items() returns nothing while locked, so a rebuild then empties
    // the page.
    context_.state.whenChanged(StateSlice::contacts | StateSlice::hints | StateSlice::lock | StateSlice::session
                                   | StateSlice::appearance | StateSlice::config,
                               this, [this] { rebuild(); });
    // Shows what is known already, such as the contacts in safety mode, before the answer to the
    // load arrives.
    rebuild();
    fireAndForget(load(), "the blocked contacts");
}

void BlockedContactsPage::keyPressEvent(QKeyEvent* event)
{
    // Only F5 without modifiers loads again; other keys and combinations go on to the base class.
    if (event->key() == Qt::Key_F5 && event->modifiers() == Qt::NoModifier) {
        fireAndForget(load(), "the blocked contacts");
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Success replaces the blocked list and clears the error; failure keeps the old list and sets the
// error. Failures of the request end here, so a caller that awaits load() goes on as after a
// success. Without the action the page just stops loading and keeps its list.
QCoro::Task<void> BlockedContactsPage::load()
{
    SettingsActions* actions = SettingsActions::of(context_.state);
    if (!actions || !actions->loadBlockedContacts) {
        loading_ = false;
        rebuild();
        co_return;
    }
    // The page can be destroyed while the request runs. After each wait self is checked before a
    // member is touched, on the failure path as well.
    const QPointer<BlockedContactsPage> self(this);
    try {
        auto loading = actions->loadBlockedContacts();
        QList<Contact> blocked = co_await std::move(loading);
        if (!self) co_return;
        blocked_ = std::move(blocked);
        error_.reset();
    } catch (...) {
        if (!self) co_return;
        error_ = context_.state.t().error(std::current_exception());
    }
    // Cleared on success and failure alike. A reload does not raise it again, so the rows already
    // shown stay without a loading bar.
    loading_ = false;
    rebuild();
}

// Runs one restore at a time: a second call returns while busyId_ is set. The contact is taken by
// value because the rebuild below deletes the row whose click handler holds the original.
QCoro::Task<void> BlockedContactsPage::restore(Contact contact)
{
    SettingsActions* actions = SettingsActions::of(context_.state);
    if (busyId_ || !actions || !actions->restoreBlockedContact) co_return;
    const QPointer<BlockedContactsPage> self(this);
    busyId_ = contact.id;
    notice_.reset();
    // Rebuilding now disables the buttons of all rows and removes the notice of an earlier restore
    // before the request starts.
    rebuild();
    try {
        auto restoring = actions->restoreBlockedContact(contact);
        QString outcome = co_await std::move(restoring);
        if (!self) co_return;
        notice_ = std::move(outcome);
        // The fresh list, not a local removal, takes the person off the page. busyId_ is still set
        // while load() rebuilds, so the buttons stay disabled until the last rebuild below.
        auto reloading = load();
        co_await std::move(reloading);
    } catch (...) {
        if (self) error_ = context_.state.t().error(std::current_exception());
    }
    if (!self) co_return;
    // Reached after success and failure alike; otherwise the buttons would stay disabled and later
    // restores would be refused.
    busyId_.reset();
    rebuild();
}

QCoro::Task<void> BlockedContactsPage::report(Contact contact)
{
    const QPointer<BlockedContactsPage> self(this);
    auto asking = showReportContactDialog(this, context_.state);
    const std::optional<QString> reason = co_await std::move(asking);
    // The dialog may outlast the page, and context_ is a member, so it is read only once self is
    // known to be alive.
    SettingsActions* actions = self ? SettingsActions::of(context_.state) : nullptr;
    // The order matters: self is tested before context_ is read. A dialog closed without a reason,
    // or an app locked meanwhile, sends nothing.
    if (!reason || !self || context_.state.locked() || !actions || !actions->reportContact) co_return;
    try {
        auto reporting = actions->reportContact(contact, *reason);
        co_await std::move(reporting);
        if (!self) co_return;
        // A report changes no list, so success gives feedback without a rebuild; only a failure
        // has something new to show.
        KavoFeedback::success(context_.state.devices());
    } catch (...) {
        if (!self) co_return;
        error_ = context_.state.t().error(std::current_exception());
        rebuild();
    }
}

// The blocked page lists blocked_ as loaded. The safety page merges it with the group members and
// contacts, treating an absent groups port as no members and a missing user as an empty own id.
QList<Contact> BlockedContactsPage::people() const
{
    if (!safetyMode_) return blocked_;
    const AppState& state = context_.state;
    const std::shared_ptr<HomeGroupsPort> groups = HomePorts::of(context_.state).groups;
    const QString ownId = state.session().user ? state.session().user->id : QString();
    return safetyPeople(groups ? groups->groupMembers() : QList<Json>(), state.contacts().contacts, blocked_, ownId);
}

void BlockedContactsPage::rebuild()
{
    // The focused control comes back by its key, so a reload under the keyboard keeps its place.
    QWidget* focused = QApplication::focusWidget();
    // The key is read before the deletion below, which destroys the focused widget and its name.
    // It stays empty when the focus is outside the items, and then the focus is left alone.
    const QString focusedKey = focused && items_->isAncestorOf(focused) ? focused->objectName() : QString();
    // Deleting a widget also takes it out of the layout, so the layout holds only the new items
    // afterwards. The old pointers are replaced on the next line before anything reads them.
    for (QWidget* item : shown_) delete item;
    shown_ = items();
    for (QWidget* item : shown_) items_->layout()->addWidget(item);
    if (focusedKey.isEmpty()) return;
    // A disabled control cannot take the focus. Pressing restore-contact-7 rebuilds that button
    // disabled, so the page takes the focus and F5 keeps working.
    if (auto* again = items_->findChild<QWidget*>(focusedKey); again && again->isEnabled()) again->setFocus(Qt::OtherFocusReason);
    else setFocus(Qt::OtherFocusReason);
}

QWidget* BlockedContactsPage::personRow(const Contact& contact)
{
    const AppState& state = context_.state;
    const LocalText t = state.t();
    const QString label = safetyMode_ ? t.call(QStringLiteral("report")) : personalText(state, QStringLiteral("restore"));
    auto* action = new AccentIconButton(safetyMode_ ? VeradGlyph::flag : VeradGlyph::addFriend, label);
    // The contact's id makes the name unique per person, and rebuild() finds the button again by
    // it after the rows are replaced.
    action->setObjectName((safetyMode_ ? QStringLiteral("report-contact-") : QStringLiteral("restore-contact-")) + contact.id);
    // A restore in progress disables the button in every row, not only in the row being restored.
    action->setEnabled(!busyId_);
    // The contact is captured by value, because the list the row is made from is gone by the time
    // of the click.
    connect(action, &QAbstractButton::clicked, this, [this, contact] {
        if (safetyMode_) fireAndForget(report(contact), "the report");
        else fireAndForget(restore(contact), "the unblock");
    });
    VeradSettingsRowOptions options;
    options.leading = new RoundAvatar(contact, 36);
    options.title = displayContactName(state, contact);
    if (const QString detail = displayContactSubtitle(state, contact); !detail.isEmpty()) options.detail = detail;
    options.trailing = action;
    options.showChevron = false;
    options.key = QStringLiteral("blocked-contact-") + contact.id;
    return new VeradSettingsRow(std::move(options));
}

// Builds the items from top to bottom: loading bar, error, notice, then the empty row or the
// people. The caller owns the widgets. While locked the result is empty, so no name or message
// stays on the page.
std::vector<QWidget*> BlockedContactsPage::items()
{
    std::vector<QWidget*> items;
    const AppState& state = context_.state;
    if (state.locked()) return items;
    const LocalText t = state.t();
    if (loading_) {
        auto* bar = new SettingsLoadingBar;
        // Announced by the page it loads for.
        bar->setAccessibleName(personalText(state, safetyMode_ ? QStringLiteral("safety") : QStringLiteral("blacklist")));
        items.push_back(bar);
    }
    if (error_) {
        auto* retry = new AccentIconButton(VeradGlyph::refresh, t.call(QStringLiteral("retry")));
        retry->setObjectName(QStringLiteral("blocked-contacts-retry"));
        // The button runs load() whichever operation failed, and a successful load removes the
        // error.
        connect(retry, &QAbstractButton::clicked, this, [this] { fireAndForget(load(), "the blocked contacts"); });
        VeradSettingsRowOptions options;
        options.title = *error_;
        options.titleStyle = veradSettingsTitleStyle(this, VeradThemeScope::tokensOf(this).danger);
        options.trailing = retry;
        options.showChevron = false;
        options.key = QStringLiteral("blocked-contacts-error");
        items.push_back(new VeradSettingsGroup({new VeradSettingsRow(std::move(options))}, std::nullopt, nullptr, 66));
    }
    if (notice_) {
        auto* notice = new VeradSettingsParagraph(*notice_, 16);
        notice->setObjectName(QStringLiteral("blocked-contacts-notice"));
        items.push_back(notice);
    }
    const QList<Contact> shown = people();
    // An empty list means nobody is there only after a load without an error. When the first load
    // fails with nobody to show, the error row stands alone instead of claiming that no one is
    // blocked.
    if (!loading_ && !error_ && shown.isEmpty()) {
        VeradSettingsRowOptions options;
        options.leading = new VeradSettingsIcon(safetyMode_ ? VeradGlyph::people : VeradGlyph::block, VeradSettingsTone::neutral, 36);
        options.title = safetyMode_ ? t.call(QStringLiteral("contactsEmptyTitle")) : personalText(state, QStringLiteral("emptyBlocks"));
        options.showChevron = false;
        options.key = QStringLiteral("blocked-contacts-empty");
        items.push_back(new VeradSettingsGroup({new VeradSettingsRow(std::move(options))}, std::nullopt, nullptr, 66));
    }
    // People are shown during a load and beside an error too, so a failed reload does not hide the
    // list loaded before.
    if (!shown.isEmpty()) {
        std::vector<QWidget*> rows;
        for (const Contact& contact : shown) rows.push_back(personRow(contact));
        items.push_back(new VeradSettingsGroup(rows, std::nullopt, nullptr, 66));
    }
    return items;
}

// Puts one builder per destination into the state's page table, at the index of its enum value.
// The two differ only in the safety flag, and both ignore their second argument.
void registerBlockedContactsPages(AppState& state)
{
    auto& builders = VeradSettingsPages::of(state).builders;
    builders[std::size_t(VeradSettingsDestination::blocked)] = [](const ScreenContext& context, bool) -> QWidget* {
        return new BlockedContactsPage(context, false);
    };
    builders[std::size_t(VeradSettingsDestination::safety)] = [](const ScreenContext& context, bool) -> QWidget* {
        return new BlockedContactsPage(context, true);
    };
}

} // namespace kavo
