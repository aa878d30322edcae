// The blocked contacts page and its safety form: the order of the loading bar, the empty row and the error
// row; the safety list's merge; the unblock that runs one at a time; the report dialog's reason rule. The
// contact book's calls are scripted through the settings actions, each answered when the test says.
#include "home/home_ports.h"
#include "settings/blocked_contacts_page.h"
#include "settings/report_contact_dialog.h"
#include "settings/settings_loading_bar.h"
#include "tests/settings/settings_pages_fixture.h"
#include "texts/local_text.h"
#include "base/api_exception.h"
#include "verad/kavo_feedback.h"
#include "verad/verad_completion.h"
#include "verad/verad_overlay_host.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <deque>
#include <variant>

namespace kavo::test {
namespace {

// A call of the fake contact book that answers when the test completes it.
template <typename T>
class Pending {
public:
    using Outcome = std::variant<T, std::exception_ptr>;
    // A failure travels through the completion as a plain value and becomes an exception only
    // here. The page's code that awaits the fake call therefore meets a throw, just as it would
    // meet a value from answer().
    QCoro::Task<T> wait() const
    {
        Outcome outcome = co_await VeradCompletion<Outcome>::await(completion_);
        if (auto* failure = std::get_if<std::exception_ptr>(&outcome)) std::rethrow_exception(*failure);
        co_return std::get<T>(std::move(outcome));
    }
    void answer(T value) const { completion_->complete(Outcome(std::move(value))); }
    void fail(const char* message) const
    {
        // The status is fixed at 500, so a test that compares the shown error text builds its
        // expected ApiException with the same message and 500.
        completion_->complete(Outcome(std::make_exception_ptr(ApiException(message, 500))));
    }

private:
    // Copies of a Pending share this one completion. That is what lets a test answer through its
    // own copy while the page waits on another, even after the queue's entry was popped.
    std::shared_ptr<VeradCompletion<Outcome>> completion_ = std::make_shared<VeradCompletion<Outcome>>();
};

// The username repeats the id, and displayName stays unset for an empty name instead of holding an
// empty string. A test can so tell a person without a name from one with a name.
Contact person(const QString& id, const QString& name = {}, const QString& note = {})
{
    Contact contact;
    contact.id = id;
    contact.username = id;
    if (!name.isEmpty()) contact.displayName = name;
    contact.note = note;
    return contact;
}

// Builds the three fields that the merge test's complete members have. The test puts a record with
// only an id beside them to check that such a member is left out.
Json member(const QString& id, const QString& name)
{
    return Json{{"id", id.toStdString()}, {"username", id.toStdString()}, {"display_name", name.toStdString()}};
}

// Only the members matter to the safety list; the other calls give empty answers or do nothing, so
// what the list shows from a group comes from what the test put into members.
class FakeGroups final : public HomeGroupsPort {
public:
    QList<Json> members;
    [[nodiscard]] QList<HomeGroup> groups() const override { return {}; }
    [[nodiscard]] QList<HomeGroup> listedGroups() const override { return {}; }
    [[nodiscard]] QList<Json> groupMembers() const override { return members; }
    QCoro::Task<void> refreshGroups(bool) override { co_return; }
    [[nodiscard]] int chatActivityCount() const override { return 0; }
    void showGroupsSheet(QWidget*) override {}
};

class BlockedContactsPageTest : public SettingsPagesTest {
protected:
    // The loop over shownLoads also reaches loads the test has already answered, so completing one
    // twice has to be harmless. The restores queue holds just those that no call has taken yet; a
    // test that let the page take one ends it through its own copy.
    void TearDown() override
    {
        SettingsPagesTest::TearDown();
        // A call the test left unanswered ends with its page gone, as a late answer would.
        for (const Pending<QList<Contact>>& load : shownLoads) load.fail("Test ended");
        for (const Pending<QString>& restore : restores) restore.fail("Test ended");
    }

    // A signed-in state whose contact book answers each call from the queues.
    AppState& scripted()
    {
        AppState& state = signedIn();
        state.devices().haptics = std::make_shared<Haptics>([this](HapticKind kind) { haptics.push_back(kind); });
        actions_->loadBlockedContacts = [this]() -> QCoro::Task<QList<Contact>> {
            // The count and the entry in shownLoads are both made before the wait. A test can
            // therefore check that a load has started, and pick it by its position, while the page
            // is still waiting.
            ++loads;
            Pending<QList<Contact>> next = nextLoad();
            co_return co_await next.wait();
        };
        actions_->restoreBlockedContact = [this](Contact contact) -> QCoro::Task<QString> {
            calls << QStringLiteral("restore ") + contact.id;
            // Unlike the loads, a restore has no default: the test must put an entry into restores
            // before an unblock reaches this call, because front() needs a queue that is not
            // empty.
            Pending<QString> next = restores.front();
            restores.pop_front();
            co_return co_await next.wait();
        };
        actions_->reportContact = [this](Contact contact, QString reason) -> QCoro::Task<void> {
            // The call is noted before the refusal is thrown, so a refused report is also in
            // calls.
            calls << QStringLiteral("report ") + contact.id + QLatin1Char(' ') + reason;
            if (reportFails) throw ApiException("Report refused", 400);
            co_return;
        };
        return state;
    }

    Pending<QList<Contact>> nextLoad()
    {
        // A test that queued nothing still gets an open call, which it answers later through
        // shownLoads.
        if (pendingLoads.empty()) pendingLoads.emplace_back();
        Pending<QList<Contact>> next = pendingLoads.front();
        pendingLoads.pop_front();
        // The copy kept here shares its completion with the returned one. Positions follow the
        // order of the calls: 0 is the load made on opening, 1 the next one, and so on.
        shownLoads.push_back(next);
        return next;
    }

    BlockedContactsPage* open(AppState& state, bool safety)
    {
        return show<BlockedContactsPage>(state, [safety](const ScreenContext& c) { return new BlockedContactsPage(c, safety); });
    }

    [[nodiscard]] QStringList rowKeys() const
    {
        QStringList keys;
        // The prefix is 16 characters long, so "blocked-contact-ana" gives "ana". The rows
        // "blocked-contacts-empty" and "blocked-contacts-error" do not match it, because they have
        // an "s" where the prefix has its last hyphen.
        for (VeradSettingsRow* row : window_->findChildren<VeradSettingsRow*>())
            if (row->objectName().startsWith(QLatin1String("blocked-contact-"))) keys << row->objectName().mid(16);
        return keys;
    }

    // The bar counts as shown when it exists at all; a hidden bar left in the window would still
    // count.
    [[nodiscard]] bool barShown() const { return window_->findChild<SettingsLoadingBar*>() != nullptr; }

    // Loads prepared in advance. nextLoad() takes them from the front and moves them to
    // shownLoads.
    std::deque<Pending<QList<Contact>>> pendingLoads;
    std::vector<Pending<QList<Contact>>> shownLoads;
    std::deque<Pending<QString>> restores;
    int loads = 0;
    bool reportFails = false;
    std::vector<HapticKind> haptics;
};

TEST_F(BlockedContactsPageTest, TheEmptyRowComesOnlyAfterLoadingAndAFailedReloadKeepsTheListUnderItsError)
{
    AppState& state = scripted();
    BlockedContactsPage* page = open(state, false);
    // Opening the page has started load 0, which is still unanswered. The page must not claim an
    // empty list before it knows.
    EXPECT_TRUE(barShown());
    EXPECT_EQ(find(QStringLiteral("blocked-contacts-empty")), nullptr);

    shownLoads.at(0).answer({});
    settle();
    EXPECT_FALSE(barShown());
    ASSERT_NE(find(QStringLiteral("blocked-contacts-empty")), nullptr);
    EXPECT_EQ(find(QStringLiteral("blocked-contacts-empty"))->options().title, QStringLiteral("No blocked contacts"));

    // F5 loads again; the list of the first answer stays and no bar comes back.
    QTest::keyClick(page, Qt::Key_F5);
    settle();
    // ASSERT guards the at(1) below. The second load is running at this point, so the missing bar
    // shows that a reload is quieter than the first load.
    ASSERT_EQ(shownLoads.size(), 2u);
    EXPECT_FALSE(barShown());
    shownLoads.at(1).answer({person(QStringLiteral("ana"), QStringLiteral("Ana Lima"))});
    settle();
    EXPECT_EQ(rowKeys(), QStringList{QStringLiteral("ana")});

    // The header's action loads again; this one fails: the error row with its retry, the list under it.
    page->findChild<QAbstractButton*>(QStringLiteral("blocked-contacts-refresh"))->click();
    settle();
    shownLoads.at(2).fail("Server unavailable");
    settle();
    ASSERT_NE(find(QStringLiteral("blocked-contacts-error")), nullptr);
    // The expected text is made from the same message and status as fail() uses, and through the
    // state's own texts, so the check does not depend on the wording.
    EXPECT_EQ(find(QStringLiteral("blocked-contacts-error"))->options().title, state.t().error(ApiException("Server unavailable", 500)));
    EXPECT_EQ(rowKeys(), QStringList{QStringLiteral("ana")});
    EXPECT_FALSE(barShown());

    // The error row goes away with the next good answer. That answer is empty, so the list from
    // load 1 is replaced and the empty row returns.
    page->findChild<QAbstractButton*>(QStringLiteral("blocked-contacts-retry"))->click();
    settle();
    shownLoads.at(3).answer({});
    settle();
    EXPECT_EQ(find(QStringLiteral("blocked-contacts-error")), nullptr);
    EXPECT_NE(find(QStringLiteral("blocked-contacts-empty")), nullptr);
    // Opening, F5, the header's action and the retry make one load each.
    EXPECT_EQ(loads, 4);
}

TEST_F(BlockedContactsPageTest, TheEmptyRowsOfBothModesAndALockedAccountShowsNothing)
{
    struct Case {
        bool safety;
        const char* glyphTitle;
    };
    for (const Case& c : {Case{false, "No blocked contacts"}, Case{true, "No contacts yet"}}) {
        SCOPED_TRACE(c.glyphTitle);
        AppState& state = scripted();
        // The safety list also takes in the contact book, so its empty row can appear only when
        // both the contacts and the blocked answer are empty.
        state.contacts().contacts.clear();
        open(state, c.safety);
        // shownLoads keeps growing over the cases, as the fixture lives through the whole loop.
        // back() is the load of the page just opened, while at(0) would be the first case's again.
        shownLoads.back().answer({});
        settle();
        ASSERT_NE(find(QStringLiteral("blocked-contacts-empty")), nullptr);
        EXPECT_EQ(find(QStringLiteral("blocked-contacts-empty"))->options().title, QString::fromUtf8(c.glyphTitle));

        // Both fields are needed for a locked account: a lock that is enabled and not yet opened.
        // They are written directly, so the page learns of it only through the notification.
        state.lock().appLockEnabled = true;
        state.lock().unlocked = false;
        state.notifyFeatureChange(StateSlice::lock);
        settle();
        EXPECT_EQ(find(QStringLiteral("blocked-contacts-empty")), nullptr);
        EXPECT_FALSE(barShown());
        window_.reset();
        // Puts the choice back so that a following case does not begin with the lock enabled.
        state.lock().appLockEnabled = false;
    }
}

TEST_F(BlockedContactsPageTest, TheSafetyListKeepsFirstPlacesTakesLaterDataAndNeverListsTheUser)
{
    auto groups = std::make_shared<FakeGroups>();
    // The members bring the edge cases: "noor" twice, the signed-in user as "me", and a record
    // with only an id. Neither "me" nor "broken" may become a row, and the second "noor" must not
    // add one.
    groups->members = {member(QStringLiteral("noor"), QStringLiteral("Noor from the group")), member(QStringLiteral("me"), QStringLiteral("Mei")),
                       Json{{"id", "broken"}}, member(QStringLiteral("kenji"), QStringLiteral("Kenji")),
                       member(QStringLiteral("noor"), QStringLiteral("Noor again"))};
    AppState& state = scripted();
    HomePorts::of(state).groups = groups;
    state.contacts().contacts = {person(QStringLiteral("ana"), QStringLiteral("Ana Lima")),
                                 person(QStringLiteral("noor"), QStringLiteral("Noor Haddad"), QStringLiteral("  Noor H  "))};
    BlockedContactsPage* page = open(state, true);
    // Kenji comes both from the group and from this answer, so he must keep the group's place but
    // take the data given here. Lukas is known from this answer alone and is therefore added at
    // the end.
    shownLoads.at(0).answer({person(QStringLiteral("lukas"), QStringLiteral("Lukas Weber")), person(QStringLiteral("kenji"), QStringLiteral("Kenji Sato"))});
    settle();

    // Members come first (noor, kenji), then contacts not yet listed (ana), then blocked people
    // not yet listed (lukas). A person found again in a later source changes the data of the row
    // but not its place.
    EXPECT_EQ(rowKeys(), (QStringList{QStringLiteral("noor"), QStringLiteral("kenji"), QStringLiteral("ana"), QStringLiteral("lukas")}));
    // The contact's data at the member's place, its note trimmed as the title; the blocked copy of Kenji.
    EXPECT_EQ(find(QStringLiteral("blocked-contact-noor"))->options().title, QStringLiteral("Noor H"));
    EXPECT_EQ(find(QStringLiteral("blocked-contact-noor"))->options().detail, QStringLiteral("noor"));
    EXPECT_EQ(find(QStringLiteral("blocked-contact-kenji"))->options().title, QStringLiteral("Kenji Sato"));
    EXPECT_EQ(page->people().at(1).displayName, QStringLiteral("Kenji Sato"));
    EXPECT_NE(page->findChild<QAbstractButton*>(QStringLiteral("report-contact-noor")), nullptr);
    EXPECT_EQ(page->findChild<QAbstractButton*>(QStringLiteral("report-contact-noor"))->accessibleName(), QStringLiteral("Report"));

    // With account names hidden no person has a username line; a note still shows.
    state.appearance().accountNamesVisible = false;
    state.notifyFeatureChange(StateSlice::appearance);
    settle();
    for (const QString& key : rowKeys()) EXPECT_FALSE(find(QStringLiteral("blocked-contact-") + key)->options().detail) << key.toStdString();
    EXPECT_EQ(find(QStringLiteral("blocked-contact-noor"))->options().title, QStringLiteral("Noor H"));
    // Ana has a name but no note, so with names hidden her title falls back to the general text.
    EXPECT_EQ(find(QStringLiteral("blocked-contact-ana"))->options().title, state.t().call(QStringLiteral("hiddenIdentity")));
}

TEST_F(BlockedContactsPageTest, AnUnblockRunsAloneShowsItsOutcomeAndReloadsAFailureShowsInTheErrorRow)
{
    AppState& state = scripted();
    BlockedContactsPage* page = open(state, false);
    shownLoads.at(0).answer({person(QStringLiteral("ana")), person(QStringLiteral("ben"))});
    settle();
    restores.emplace_back();
    restores.emplace_back();
    // These copies are taken before any call pops the queue. They share their completions with the
    // entries, so the test can still answer both calls after the page has taken them.
    const Pending<QString> first = restores.front();
    const Pending<QString> second = restores.back();

    page->findChild<QAbstractButton*>(QStringLiteral("restore-contact-ana"))->click();
    settle();
    EXPECT_EQ(page->busyId(), QStringLiteral("ana"));
    // One running unblock disables the buttons of the other rows as well.
    EXPECT_FALSE(page->findChild<QAbstractButton*>(QStringLiteral("restore-contact-ben"))->isEnabled());
    // A second tap while one runs is ignored, also when it reaches the page directly.
    fireAndForget(page->restore(person(QStringLiteral("ben"))), "a second unblock");
    settle();
    EXPECT_EQ(calls, QStringList{QStringLiteral("restore ana")});

    first.answer(QStringLiteral("Contact restored"));
    settle();
    // The good answer alone does not end the work: it starts a second load, and the row stays busy
    // until that load is answered too.
    ASSERT_EQ(shownLoads.size(), 2u);
    EXPECT_EQ(page->busyId(), QStringLiteral("ana")); // until its reload ended
    shownLoads.at(1).answer({person(QStringLiteral("ben"))});
    settle();
    EXPECT_FALSE(page->busyId());
    EXPECT_EQ(page->notice(), QStringLiteral("Contact restored"));
    EXPECT_NE(page->findChild<QWidget*>(QStringLiteral("blocked-contacts-notice")), nullptr);
    EXPECT_EQ(rowKeys(), QStringList{QStringLiteral("ben")});
    EXPECT_TRUE(page->findChild<QAbstractButton*>(QStringLiteral("restore-contact-ben"))->isEnabled());

    // A failing unblock clears the last notice and shows its failure; the list stays.
    page->findChild<QAbstractButton*>(QStringLiteral("restore-contact-ben"))->click();
    settle();
    // The old notice is gone while the call is still open, so it cannot be taken for the outcome
    // of the new unblock.
    EXPECT_FALSE(page->notice());
    // Ben's call got the second entry because the ignored tap took none from the queue. Had that
    // tap reached the action, this entry would already have been used up.
    second.fail("Blocked contact not found");
    settle();
    EXPECT_EQ(page->error(), state.t().error(ApiException("Blocked contact not found", 500)));
    EXPECT_FALSE(page->busyId());
    EXPECT_EQ(rowKeys(), QStringList{QStringLiteral("ben")});
    EXPECT_EQ(calls, (QStringList{QStringLiteral("restore ana"), QStringLiteral("restore ben")}));
}

TEST(ReportReason, ConfirmNeedsThreeCharactersAfterTrimming)
{
    // Length is counted after trimming: "   ab \n " is long enough as typed but leaves two
    // characters and gives no reason, while "abc" just passes. An accepted reason is returned in
    // its trimmed form.
    const std::vector<std::pair<QString, std::optional<QString>>> cases{
        {QString(), std::nullopt},
        {QStringLiteral("ab"), std::nullopt},
        {QStringLiteral("   ab \n "), std::nullopt},
        {QStringLiteral("abc"), QStringLiteral("abc")},
        {QStringLiteral("  spam links \n"), QStringLiteral("spam links")},
    };
    for (const auto& [typed, expected] : cases) EXPECT_EQ(acceptedReportReason(typed), expected) << typed.toStdString();
}

TEST_F(BlockedContactsPageTest, TheReportDialogStaysOpenForTwoCharactersAndReportsThreeWithTheSuccessHaptic)
{
    AppState& state = scripted();
    state.contacts().contacts = {person(QStringLiteral("ana"), QStringLiteral("Ana Lima"))};
    BlockedContactsPage* page = open(state, true);
    shownLoads.at(0).answer({});
    settle();

    // The dialog now open (a closed one may still wait for its deletion).
    const auto dialog = [&]() -> QWidget* {
        // The host is looked up on each use, since there may be none before the first dialog
        // opens; null then means that no dialog is open.
        VeradOverlayHost* host = VeradOverlayHost::find(window_.get());
        return host ? host->top() : nullptr;
    };
    const auto openDialog = [&] {
        page->findChild<QAbstractButton*>(QStringLiteral("report-contact-ana"))->click();
        settle();
        return dialog() ? dialog()->findChild<ReportReasonField*>(QStringLiteral("report-reason")) : nullptr;
    };
    // Needs an open dialog, as it looks for the button inside the top overlay.
    const auto press = [&](const char* key) {
        dialog()->findChild<QPushButton*>(QString::fromLatin1(key))->click();
        settle();
    };
    ReportReasonField* field = openDialog();
    ASSERT_NE(field, nullptr);
    EXPECT_TRUE(field->hasFocus());
    field->setPlainText(QStringLiteral("  ab  "));
    press("report-confirm");
    ASSERT_NE(dialog(), nullptr);
    // Finding the same field object shows that the dialog stayed open, and was not closed and
    // opened again.
    EXPECT_EQ(dialog()->findChild<ReportReasonField*>(QStringLiteral("report-reason")), field);
    EXPECT_TRUE(calls.isEmpty());

    field->setPlainText(QStringLiteral(" abc "));
    press("report-confirm");
    EXPECT_EQ(dialog(), nullptr);
    // The reason reaches the action trimmed: " abc " is reported as "abc".
    EXPECT_EQ(calls, QStringList{QStringLiteral("report ana abc")});
    EXPECT_EQ(haptics, std::vector<HapticKind>{HapticKind::success});
    EXPECT_FALSE(page->error());

    // Cancel reports nothing; a refused report shows in the error row and gives no haptic.
    ASSERT_NE(openDialog(), nullptr);
    press("report-cancel");
    EXPECT_EQ(calls.size(), 1);
    reportFails = true;
    // Each opening gives a new dialog with its own field, so the pointer from the first one is not
    // used again here.
    openDialog()->setPlainText(QStringLiteral("harassment"));
    press("report-confirm");
    EXPECT_EQ(page->error(), state.t().error(ApiException("Report refused", 400)));
    EXPECT_NE(find(QStringLiteral("blocked-contacts-error")), nullptr);
    // The one haptic is still that of the first report; the refused one added nothing.
    EXPECT_EQ(haptics.size(), 1u);
}

TEST_F(BlockedContactsPageTest, TheReasonFieldTypesTypographicQuotesAndDashesAndStopsAtItsLimit)
{
    AppState& state = scripted();
    open(state, true);
    fireAndForget(showReportContactDialog(window_.get(), state), "the dialog");
    settle();
    auto* field = window_->findChild<ReportReasonField*>(QStringLiteral("report-reason"));
    ASSERT_NE(field, nullptr);
    // The text is sent key by key, since the replacements depend on what stands before the cursor.
    // The same straight quote becomes an opening one before "odd", and an apostrophe inside
    // "it's".
    QTest::keyClicks(field, QStringLiteral("\"Hi\" -- it's 'odd'"));
    EXPECT_EQ(field->toPlainText(), QString::fromUtf8("\u201CHi\u201D \u2014 it\u2019s \u2018odd\u2019"));
    // The counter follows the text after the replacements: 18 typed characters become 17, because
    // two hyphens turn into one dash, so it reads "17/1000".
    EXPECT_EQ(window_->findChild<QLabel*>(QStringLiteral("report-reason-counter"))->text(), QStringLiteral("%1/1000").arg(field->toPlainText().size()));

    // Typing stops at the limit.
    field->setPlainText(QString(999, QLatin1Char('y')));
    // setPlainText leaves the cursor at the start. Without this move the new letter would land in
    // front, and the check on the last character would fail.
    field->moveCursor(QTextCursor::End);
    QTest::keyClicks(field, QStringLiteral("zzz"));
    // From 999 characters one "z" fits and makes 1000; the other two are refused.
    EXPECT_EQ(field->toPlainText().size(), kReportReasonMaxLength);
    EXPECT_TRUE(field->toPlainText().endsWith(QLatin1Char('z')));
}

} // namespace
} // namespace kavo::test
