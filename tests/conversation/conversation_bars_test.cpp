// The bars both conversation pages place: the header, remade only when what it shows changes, the reply bar
// under the transcript, built again only when the answered message changes, the selection bar's place,
// made, told and removed with the selection, and the bottom that decides which of the composer, the
// read-only notice and the selection bar stands, remakes the composer for a new form and hands on sends.
#include "conversation/chat_composer.h"
#include "conversation/chat_selection_bar.h"
#include "conversation/conversation_bottom_bar.h"
#include "conversation/conversation_header_slot.h"
#include "conversation/conversation_reply_bar.h"
#include "conversation/conversation_selection.h"
#include "conversation/selection_bar_slot.h"
#include "conversation/verad_conversation_header.h"
#include "platform/memory_secret_store.h"
#include "platform/preferences.h"
#include "session/app_state.h"
#include "verad/verad_buttons.h"
#include "tests/conversation/answering_thread.h"
#include "tests/conversation/conversation_messages.h"
#include "tests/support/virtual_clock.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QTemporaryDir>
#include <QVBoxLayout>

namespace kavo::test {
namespace {

// Sets up a shown page with an empty holder in its column and an application state that keeps its
// secrets in memory and its preferences in a temporary folder. Members are destroyed in reverse
// order, so the page and the widgets in it go before the state and the clock, and the folder goes
// last.
class ConversationBarsTest : public ::testing::Test {
protected:
    ConversationBarsTest()
    {
        AppStateServices services;
        services.secureStorage = std::make_shared<MemorySecretStore>();
        const QString file = folder.filePath(QStringLiteral("p.json"));
        // The path is captured by value because the function is kept in the services and may run
        // after this constructor has returned.
        services.openPreferences = [file] { return std::make_unique<Preferences>(file); };
        state = std::make_unique<AppState>(std::move(services), clock);
        state->lock().known = true;
        state->session().token = QStringLiteral("token");
        page.resize(400, 300);
        holder = new QWidget(&page);
        // A layout constructed with a widget installs itself there and belongs to it, so neither
        // this one nor the column needs deleting.
        new QVBoxLayout(holder);
        column = new QVBoxLayout(&page);
        column->addWidget(holder);
        // isVisible() is true only when all the ancestors are shown too, so the tests of the
        // holder depend on this call.
        page.show();
    }

    // Gives the options of a message that was found. The tests pass it inside a lambda, so
    // optionsAsked counts how often a bar really asked for options and not how often show() was
    // called.
    ReplyPreviewOptions quoting(const QString& body)
    {
        ++optionsAsked;
        ReplyPreviewOptions options;
        options.source = ChatMessage(QStringLiteral("r1"), QStringLiteral("peer"), false, body,
                                     Timestamp::fromMillis(1'800'000'000'000), QStringLiteral("sent"), false);
        options.author = QStringLiteral("Ana");
        return options;
    }

    QTemporaryDir folder;
    VirtualClock clock;
    std::unique_ptr<AppState> state;
    QWidget page;
    QWidget* holder = nullptr;
    QVBoxLayout* column = nullptr;
    int optionsAsked = 0;
};

// A face of one button whose look is one word.
class OneButtonFace final : public ConversationHeaderFace {
public:
    QString look = QStringLiteral("plain");
    bool buttonEnabled = true;
    int filled = 0;
    QString headerKey() const override { return QStringLiteral("test-header"); }
    QString backKey() const override { return QStringLiteral("test-back"); }
    const char* backName() const override { return "the test's back"; }
    QStringList looks() const override { return {look}; }
    void fill(VeradConversationHeaderOptions& options) override
    {
        ++filled;
        options.actions.push_back({VeradGlyph::more, QStringLiteral("More"), [] {}, QStringLiteral("test-more")});
    }
    // Runs on a finished header, so the state that the options do not carry can be set on its
    // buttons here.
    void made(VeradConversationHeader& header) override { header.actionButtons().front()->setEnabled(buttonEnabled); }
};

TEST_F(ConversationBarsTest, TheHeaderIsRemadeOnlyWhenItsLinesPlaceOrFaceChangeOrWhenForced)
{
    OneButtonFace face;
    face.buttonEnabled = false;
    ConversationHeaderSlot slot(&page, face);
    const ThreadHeading heading{QStringLiteral("Trip"), QStringLiteral("3 members")};
    const ConversationHeaderPlace place;
    EXPECT_EQ(slot.header(), nullptr);
    ASSERT_TRUE(slot.refresh(column, heading, place, false, AppLanguage::en));
    // A QPointer turns null when its object is destroyed, which lets the checks below tell a
    // deleted header from one that was merely replaced.
    QPointer<VeradConversationHeader> first = slot.header();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->objectName(), QStringLiteral("test-header"));
    EXPECT_EQ(first->options().title, QStringLiteral("Trip"));
    EXPECT_EQ(first->options().subtitle, QStringLiteral("3 members"));
    ASSERT_EQ(first->actionButtons().size(), 1U);
    EXPECT_FALSE(first->actionButtons().front()->isEnabled());
    // The holder was already in the column, so index 0 means that the header was put in above it.
    EXPECT_EQ(column->itemAt(0)->widget(), first.data());

    // The same arguments and the same look give false, keep the very same object and do not ask
    // the face to fill again.
    EXPECT_FALSE(slot.refresh(column, heading, place, false, AppLanguage::en));
    EXPECT_EQ(slot.header(), first.data());
    EXPECT_EQ(face.filled, 1);

    // Each call differs from the one before it. The last repeats the arguments of the fourth, and
    // the look is still locked, so only the added true at its end can cause that rebuild.
    const std::vector<std::function<bool()>> changes{
        [&] { return slot.refresh(column, {QStringLiteral("Trip!"), heading.subtitle}, place, false, AppLanguage::en); },
        [&] { return slot.refresh(column, heading, place, true, AppLanguage::en); },
        [&] { return slot.refresh(column, heading, place, false, AppLanguage::de); },
        [&] {
            face.look = QStringLiteral("locked");
            return slot.refresh(column, heading, place, false, AppLanguage::en);
        },
        [&] { return slot.refresh(column, heading, place, false, AppLanguage::en, true); },
    };
    for (std::size_t k = 0; k < changes.size(); ++k) {
        SCOPED_TRACE(k);
        QPointer<VeradConversationHeader> before = slot.header();
        ASSERT_TRUE(changes[k]());
        // An object given to deleteLater() lives until its deferred delete event is delivered.
        // Sending those events here makes the old header go at once, so the null check after it
        // has a meaning.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(before);
        EXPECT_EQ(column->itemAt(0)->widget(), slot.header());
    }
    // One fill for the first header and one for each of the five changes; the refresh that changed
    // nothing added none.
    EXPECT_EQ(face.filled, 1 + int(changes.size()));
}

TEST_F(ConversationBarsTest, TheReplyBarIsBuiltOncePerAnsweredMessageAndHidesWithItsHolder)
{
    // The bar is kept per message id: the options function is called only when a bar has to be
    // built or its message is still not found. Without a holder it is not called at all, which the
    // count of 0 shows.
    ConversationReplyBar bar(*state, {}, QStringLiteral("reply-key"));
    // Without a holder nothing shows.
    bar.show(QStringLiteral("r1"), [&] { return quoting(QStringLiteral("first")); });
    EXPECT_EQ(bar.preview(), nullptr);
    EXPECT_EQ(optionsAsked, 0);

    bar.setHolder(holder);
    bar.show(QStringLiteral("r1"), [&] { return quoting(QStringLiteral("first")); });
    ReplyPreview* first = bar.preview();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->objectName(), QStringLiteral("reply-key"));
    EXPECT_EQ(first->parentWidget(), holder);
    EXPECT_TRUE(holder->isVisible());
    // The same message again: the very bar stays and its options are not asked.
    bar.show(QStringLiteral("r1"), [&] { return quoting(QStringLiteral("again")); });
    // The same id came with a different body, and still the old bar stays and the count remains 1,
    // so a new body for a message already quoted is not picked up by show().
    EXPECT_EQ(bar.preview(), first);
    EXPECT_EQ(optionsAsked, 1);
    // Another message: a new bar.
    bar.show(QStringLiteral("r2"), [&] { return quoting(QStringLiteral("second")); });
    EXPECT_NE(bar.preview(), first);
    EXPECT_EQ(optionsAsked, 2);
    // No answered message removes the bar and hides the holder as well, so no empty strip is left,
    // and the function passed along is not called.
    bar.show(std::nullopt, [&] { return quoting(QStringLiteral("none")); });
    EXPECT_EQ(bar.preview(), nullptr);
    EXPECT_FALSE(holder->isVisible());
    EXPECT_EQ(optionsAsked, 2);
}

TEST_F(ConversationBarsTest, TheReplyBarShowsItsMessageOnceTheMessageLoads)
{
    ConversationReplyBar bar(*state, {}, QStringLiteral("reply-key"));
    bar.setHolder(holder);
    // The answered message is not in the loaded history yet: the bar says it is unavailable.
    const auto notFound = [&] {
        ++optionsAsked;
        ReplyPreviewOptions options;
        options.author = QStringLiteral("Ana");
        return options;
    };
    bar.show(QStringLiteral("r1"), notFound);
    ReplyPreview* first = bar.preview();
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(first->isAvailable());
    // While the message is unavailable, showing the same id asks again each time. This is what
    // lets the bar notice that the message has been loaded.
    bar.show(QStringLiteral("r1"), notFound);
    EXPECT_FALSE(first->isAvailable());
    // An older page brings it in: the same bar now quotes it.
    bar.show(QStringLiteral("r1"), [&] { return quoting(QStringLiteral("found later")); });
    EXPECT_EQ(bar.preview(), first);
    EXPECT_TRUE(first->isAvailable());
    EXPECT_EQ(first->summaryText(), QStringLiteral("found later"));
    // Once it quotes the message, the same message asks nothing more.
    const int asked = optionsAsked;
    bar.show(QStringLiteral("r1"), [&] { return quoting(QStringLiteral("again")); });
    EXPECT_EQ(optionsAsked, asked);
}

TEST_F(ConversationBarsTest, TheSelectionBarIsPlacedWhenSelectionBeginsToldItsChangesAndRemovedAtItsEnd)
{
    int placed = 0;
    int cancelled = 0;
    // The slot makes the bar but leaves its place to this callback. Adding it to the column also
    // makes the page its parent, which is checked below, and the counter shows that this happens
    // once per bar and not at each sync.
    SelectionBarSlot slot(*state, QStringLiteral("selection-key"), [&](ChatSelectionBar* bar) {
        ++placed;
        column->addWidget(bar);
    });
    // No count means no selection, so nothing is made and the callback is not run.
    slot.sync(std::nullopt, {}, {}, {});
    EXPECT_EQ(slot.bar(), nullptr);

    // The functions are, in order, cancel, delete and forward. An empty one disables its button,
    // so here delete can be used and forward cannot.
    slot.sync(2, [&] { ++cancelled; }, [] {}, {});
    ChatSelectionBar* bar = slot.bar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->objectName(), QStringLiteral("selection-key"));
    EXPECT_EQ(bar->parentWidget(), &page);
    EXPECT_TRUE(bar->deleteButton()->isEnabled());
    EXPECT_FALSE(bar->forwardButton()->isEnabled());

    // A new count and actions go to the same bar.
    slot.sync(3, [&] { ++cancelled; }, {}, [] {});
    EXPECT_EQ(slot.bar(), bar);
    EXPECT_EQ(placed, 1);
    EXPECT_FALSE(bar->deleteButton()->isEnabled());
    EXPECT_TRUE(bar->forwardButton()->isEnabled());
    bar->cancelButton()->click();
    // One click counts once although two syncs passed a cancel function: the later one replaces
    // the earlier and is not added to it.
    EXPECT_EQ(cancelled, 1);

    slot.sync(std::nullopt, {}, {}, {});
    EXPECT_EQ(slot.bar(), nullptr);
    // The bar has left the layout at the end of the selection, whether or not it has been
    // destroyed yet. The old pointer serves only as an address to look up and is not followed.
    EXPECT_EQ(column->indexOf(bar), -1);
    // A bar without a key keeps the default name.
    SelectionBarSlot unnamed(*state, QString(), [&](ChatSelectionBar* made) { column->addWidget(made); });
    unnamed.sync(1, {}, {}, {});
    ASSERT_NE(unnamed.bar(), nullptr);
    EXPECT_NE(unnamed.bar()->objectName(), QStringLiteral("selection-key"));
    // Runs the deletions still waiting, so widgets that were given up are destroyed inside the
    // test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The bottom of a page over a thread whose rows may be selected and deleted but not forwarded.
class BottomBarTest : public ConversationBarsTest {
protected:
    // Forwarding is left as it is by default, which later shows as a disabled forward button in
    // the selection bar.
    BottomBarTest() { thread.otherRows.select = thread.otherRows.remove = true; }

    // A bar of a group page (the read-only notice is offered) or of a one-to-one page.
    ConversationBottomBar& make(bool group)
    {
        ConversationBottomPage wiring;
        wiring.selection = &selection;
        // A one-to-one page leaves both functions empty, and without them there is no read-only
        // notice.
        if (group) {
            wiring.writable = [this] { return writable; };
            wiring.readOnlyText = [] { return QStringLiteral("History (read-only)"); };
        }
        wiring.maySend = [this] { return maySend; };
        wiring.sendRequested = [this](ComposerSendRequest request) { requests.push_back(request); };
        wiring.replyTarget = [this] { return replyTarget; };
        // Empty options are enough here, since these tests check only whether a reply bar stands
        // and not what it quotes.
        wiring.replyOptions = [] { return ReplyPreviewOptions{}; };
        wiring.cancelSelection = [this] { selection.clear(); };
        wiring.deleteSelection = [] {};
        ConversationBottomKeys keys{QStringLiteral("test-reply"), QStringLiteral("test-selection"), QStringLiteral("test-read-only"),
                                    QStringLiteral("test-composer"), QStringLiteral("test-field"), QStringLiteral("test-attach"),
                                    QStringLiteral("test-send")};
        bar = std::make_unique<ConversationBottomBar>(*state, ReplyPreviewSources{}, std::move(keys), group, std::move(wiring));
        bar->place(column, holder);
        // With no composer made yet, any form counts as new, so even the plainest values return
        // true.
        EXPECT_TRUE(bar->setForm(false, 0)) << "no composer yet";
        bar->refresh();
        return *bar;
    }

    AnsweringThread thread;
    store::MessageList shown{test::record(QStringLiteral("a"), 0), test::record(QStringLiteral("b"), 1)};
    // The selection holds on to the thread and the clock and reads the list through a reference
    // each time, so all three must be made before it and outlive it. The order of these members
    // ensures that.
    ConversationSelection selection{thread, clock, [this]() -> const store::MessageList& { return shown; }};
    bool writable = true;
    bool maySend = true;
    std::optional<QString> replyTarget;
    std::vector<ComposerSendRequest> requests;
    // Declared last and so destroyed first, while the selection, the flags and the page that its
    // functions and widgets use are still alive.
    std::unique_ptr<ConversationBottomBar> bar;
};

TEST_F(BottomBarTest, TheComposerTheReadOnlyNoticeOrTheSelectionBarStandsWithTheReplyBarOverTheComposerOnly)
{
    struct Case {
        const char* name;
        bool writable;
        bool selecting;
        bool composer;
        bool readOnly;
        bool selectionBar;
        bool reply;
    };
    // A reply target is set for all four cases, so the last column depends on the state alone.
    // Selecting wins over both others: in the last row the page cannot be written to, yet the
    // selection bar stands in place of the notice. The reply bar goes with the composer and is
    // gone whenever that is hidden.
    const Case cases[] = {
        {"writing", true, false, true, false, false, true},
        {"selecting", true, true, false, false, true, false},
        {"read-only", false, false, false, true, false, false},
        {"selecting read-only", false, true, false, false, true, false},
    };
    ConversationBottomBar& bottom = make(true);
    replyTarget = QStringLiteral("a");
    for (const Case& c : cases) {
        writable = c.writable;
        // The selection outlasts a case, and toggling a message that is already selected would
        // take it out again, so each case starts from an empty one.
        selection.clear();
        if (c.selecting) selection.toggle(*shown[0]);
        bottom.refresh();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The composer is made once and then only hidden, so it must still exist in the cases that
        // do not show it.
        ASSERT_NE(bottom.composer(), nullptr) << c.name << ": made while the first refresh could write";
        // isVisibleTo() asks whether the widget would show if the page did, so the answer depends
        // on what the bar has hidden and not on the window itself.
        EXPECT_EQ(bottom.composer()->isVisibleTo(&page), c.composer) << c.name;
        EXPECT_EQ(bottom.readOnlyNotice()->isVisibleTo(&page), c.readOnly) << c.name;
        EXPECT_EQ(bottom.selectionBar() != nullptr, c.selectionBar) << c.name;
        EXPECT_EQ(bottom.replyBar() != nullptr, c.reply) << c.name;
    }
    EXPECT_EQ(bottom.readOnlyNotice()->text(), QStringLiteral("History (read-only)"));
    EXPECT_EQ(bottom.readOnlyNotice()->objectName(), QStringLiteral("test-read-only"));

    // The selection bar offers what the selection allows and cancels it.
    selection.toggle(*shown[1]);
    bottom.refresh();
    ASSERT_NE(bottom.selectionBar(), nullptr);
    EXPECT_EQ(bottom.selectionBar()->objectName(), QStringLiteral("test-selection"));
    EXPECT_TRUE(bottom.selectionBar()->deleteButton()->isEnabled());
    EXPECT_FALSE(bottom.selectionBar()->forwardButton()->isEnabled()) << "the rows forbid forwarding";
    // The click only clears the selection through the page's function. The bar itself goes at the
    // next refresh, as it would on a real page.
    bottom.selectionBar()->cancelButton()->click();
    bottom.refresh();
    EXPECT_EQ(bottom.selectionBar(), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(BottomBarTest, AOneToOneBarHasNoReadOnlyNotice)
{
    ConversationBottomBar& bottom = make(false);
    // The group's notice is not merely hidden here but never made, and the composer shows without
    // a writable function to ask.
    EXPECT_EQ(bottom.readOnlyNotice(), nullptr);
    EXPECT_TRUE(bottom.composer()->isVisibleTo(&page));
}

TEST_F(BottomBarTest, TheComposerIsMadeAgainOnlyForANewFormAndKeepsItsText)
{
    ConversationBottomBar& bottom = make(false);
    VeradComposer* first = bottom.composer();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->objectName(), QStringLiteral("test-composer"));
    first->field()->setProgramText(QStringLiteral("draft"));
    // False tells the caller that the composer in place can stay. Making a new one for a changed
    // inset would throw away the field while the user may be typing in it.
    EXPECT_FALSE(bottom.setForm(false, 24)) << "only the inset changed";
    bottom.refresh();
    EXPECT_EQ(bottom.composer(), first);
    EXPECT_TRUE(bottom.setForm(true, 24));
    bottom.refresh();
    // The large controls need a new composer, so the pointer changes, and the draft has to be
    // carried over from the old field to the new one. Without that, changing the form would lose
    // what was typed.
    ASSERT_NE(bottom.composer(), first);
    EXPECT_TRUE(bottom.composer()->options().largeControls);
    EXPECT_EQ(bottom.composer()->field()->text(), QStringLiteral("draft"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(BottomBarTest, TheSendHandsThePageARequestOnlyWhileASendMayGoOut)
{
    ConversationBottomBar& bottom = make(false);
    ChatComposerField* field = bottom.composer()->field();
    field->setProgramText(QStringLiteral("  hello  "));
    // The page is asked at the moment of sending. A refusal stops the send before a request is
    // made and before the field is cleared, so the text is kept with its spaces.
    maySend = false;
    bottom.send();
    EXPECT_TRUE(requests.empty());
    EXPECT_EQ(field->text(), QStringLiteral("  hello  ")) << "the text stays for later";
    maySend = true;
    bottom.send();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].refusal, ComposerSendRequest::Refusal::none);
    // The request carries the text without its outer spaces, and the field is emptied only now
    // that the page has been handed the request.
    EXPECT_EQ(requests[0].text, QStringLiteral("hello"));
    EXPECT_TRUE(field->text().isEmpty());
    // An empty composer asks too: what to say of it is the page's.
    bottom.send();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].refusal, ComposerSendRequest::Refusal::empty);
}

} // namespace
} // namespace kavo::test
