// The chats header: the request badges on "More" and in its menu, the group button only on a primary
// session, the title's sizes by window height and text scale, the clear button of a lone space, the menu's
// choices and its dismissal, and Ctrl+F.
#include "conversation/verad_chat_list.h"
#include "conversation/verad_chats_header.h"
#include "model/contact.h"
#include "tests/conversation/chat_list_fixture.h"
#include "verad/verad_buttons.h"
#include "verad/verad_overlay_host.h"
#include "verad/verad_theme_scope.h"
#include "verad/verad_view_scope.h"

#include <QLineEdit>
#include <QTest>

namespace kavo::test {
namespace {

// The header and the list get the same `search` object, so text typed in the header reaches the
// list through it, with no other link between the two.
class ChatsHeaderTest : public ChatListTest {
protected:
    // The header over the list, as the chats tab stacks them.
    VeradChatsHeader* showHeader(QSize size = {420, 640})
    {
        // `header_` is set inside the builder, which runs within show(). The conditional reads it
        // only after show() has returned, so a show that gives nothing back yields nullptr and not
        // the header of an earlier call.
        return show([this](const ScreenContext& c) {
            auto* column = new QWidget;
            auto* layout = new QVBoxLayout(column);
            layout->setContentsMargins(0, 0, 0, 0);
            header_ = new VeradChatsHeader(c, search);
            layout->addWidget(header_);
            layout->addWidget(new VeradConversationList(c, search), 1);
            return column;
        }, size) ? header_ : nullptr;
    }
    // Replaces the whole request list: 3 gives the invites r0, r1 and r2, and 0 leaves it empty.
    // It returns settled, so a caller can read the badge at once.
    void setRequests(int count)
    {
        state().contacts().requests.clear();
        for (int i = 0; i < count; ++i) {
            ContactInvite invite;
            invite.id = QStringLiteral("r%1").arg(i);
            state().contacts().requests.append(invite);
        }
        // The list above is filled by plain container calls, so the change is announced here by
        // hand for the widgets that show it.
        state().notifyFeatureChange(StateSlice::contacts);
        settle();
    }
    // Lets a closing overlay finish its way out.
    void closed()
    {
        clock.advance(std::chrono::milliseconds(600));
        settle();
        // Deferred deletions are sent by hand, as no event loop runs in the test to carry them
        // out. Without this a later findChild could still meet a menu that was handed to
        // deleteLater().
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The test clock is not moved here, so the menu comes back at the very start of its entrance.
    // The result is null if no menu opened, which callers assert before they go on.
    VeradChatsMoreMenu* openMenu(VeradChatsHeader& header)
    {
        QTest::mouseClick(header.moreButton(), Qt::LeftButton);
        settle();
        return window->findChild<VeradChatsMoreMenu*>();
    }

    // Owned by the column through its layout. Each showHeader() builds another header, and this
    // points to the latest.
    VeradChatsHeader* header_ = nullptr;
};

// The count falls from 3 to 0, so the second round shows that the badge and the description go
// away again. The number is read from the description, "3" and then empty, while the entry's name
// stays the same.
TEST_F(ChatsHeaderTest, PendingRequestsShowOnMoreAndInItsMenu)
{
    state().contacts().refreshedAt = clock.now();
    VeradChatsHeader* header = showHeader();
    for (const int count : {3, 0}) {
        SCOPED_TRACE(count);
        setRequests(count);
        EXPECT_EQ(header->moreButton()->badgeCount(), count);
        VeradChatsMoreMenu* menu = openMenu(*header);
        ASSERT_NE(menu, nullptr);
        auto* requests = menu->findChild<QAbstractButton*>(QStringLiteral("contact-requests"));
        ASSERT_NE(requests, nullptr);
        EXPECT_EQ(requests->accessibleName(), QStringLiteral("Contact requests"));
        EXPECT_EQ(requests->accessibleDescription(), count > 0 ? QString::number(count) : QString());
        EXPECT_EQ(menu->findChild<QAbstractButton*>(QStringLiteral("open-app-help"))->accessibleName(), QStringLiteral("Help & support"));
        // The menu stands 4 px under its button, ending at its right edge (the button is nearer the end).
        const QRect button(header->moreButton()->mapTo(window.get(), QPoint()), header->moreButton()->size());
        // panelRect() is in the menu's own coordinates. Both rectangles are brought into the
        // window's, or their edges could not be compared.
        const QRect panel = menu->panelRect().translated(menu->mapTo(window.get(), QPoint()));
        // QRect::bottom() is the last row inside the rectangle, hence the + 1. A button at y 10
        // and 44 px high has bottom() 53, so the first row under it is 54 and the panel starts at
        // 58.
        EXPECT_EQ(panel.top(), button.bottom() + 1 + 4);
        EXPECT_EQ(panel.right(), button.right());
        // The menu has to be gone before the next round, which finds its menu by type and would
        // otherwise meet this one.
        menu->back();
        closed();
    }
}

// Takes the window's picture before the menu opens and compares the panel's area with it twice: at
// the first frame of the entrance, where nothing may have changed, and after its end.
TEST_F(ChatsHeaderTest, TheMenuEntriesComeInWithTheirPanel)
{
    VeradChatsHeader* header = showHeader();
    const QImage before = window->grab().toImage();
    VeradChatsMoreMenu* menu = openMenu(*header);
    ASSERT_NE(menu, nullptr);
    // A precondition of the comparison below: had the entrance already advanced, a difference
    // would prove nothing.
    ASSERT_LT(menu->appearance(), 0.01);
    const QRect panel = menu->panelRect().translated(menu->mapTo(window.get(), QPoint()));
    // QImage equality takes in the pixel format as well, so both sides are converted to the same
    // one first.
    EXPECT_EQ(window->grab(panel).toImage().convertToFormat(QImage::Format_RGB32),
              before.copy(panel).convertToFormat(QImage::Format_RGB32))
        << "entries show before their panel";

    clock.advance(std::chrono::milliseconds(600));
    settle();
    ASSERT_DOUBLE_EQ(menu->appearance(), 1.0);
    const QImage shown = window->grab(panel).toImage().convertToFormat(QImage::Format_RGB32);
    const QRgb surface = VeradThemeScope::tokensOf(menu).menuSurface();
    const QColor inside(shown.pixel(panel.width() / 2, 4));
    // Used just in the failure message, where it tells whether the page's colour is what shows
    // through.
    const QColor under(before.copy(panel).pixel(panel.width() / 2, 4));
    // Allows 3 steps per channel: a surface with red 250 accepts 247 to 253. Alpha is not
    // compared.
    const auto near = [](const QColor& a, QRgb b) {
        return std::abs(a.red() - qRed(b)) <= 3 && std::abs(a.green() - qGreen(b)) <= 3 && std::abs(a.blue() - qBlue(b)) <= 3;
    };
    EXPECT_TRUE(near(inside, surface)) << "no panel under the entries: " << inside.name().toStdString() << " under "
                                       << under.name().toStdString();
    const QPoint edge(0, panel.height() / 2);
    EXPECT_NE(shown.pixel(edge), before.copy(panel).convertToFormat(QImage::Format_RGB32).pixel(edge)) << "the panel has no edge";
    auto* help = menu->findChild<QWidget*>(QStringLiteral("open-app-help"));
    ASSERT_NE(help, nullptr);
    // `shown` holds the panel's area alone, so the entry's place is taken relative to the panel's
    // corner.
    const QRect label(help->mapTo(window.get(), QPoint()) - panel.topLeft(), help->size());
    // Counts the pixels in the entry's area that differ from the bare surface. The loops include
    // right() and bottom(), which for a QRect still lie inside. More than 40 are asked for, so a
    // few stray pixels do not pass as a drawn entry.
    int inked = 0;
    for (int y = label.top(); y <= label.bottom(); ++y)
        for (int x = label.left(); x <= label.right(); ++x) inked += QColor(shown.pixel(x, y)).rgb() != QColor::fromRgba(surface).rgb();
    EXPECT_GT(inked, 40) << "the entry is not drawn on its panel";
    menu->back();
    closed();
}

TEST_F(ChatsHeaderTest, TheMenuActsOnAChoiceAndNothingOnADismissal)
{
    state().contacts().refreshedAt = clock.now();
    int pages = 0;
    // A stub stands in for the requests page and counts how often it is built. The count carries
    // over both blocks: 0 after the dismissal, 1 after the choice.
    HomeViews::of(state()).deepOpens.requestsPage = [&](const ScreenContext&) -> QWidget* {
        ++pages;
        return new QWidget;
    };
    VeradChatsHeader* header = showHeader();
    {
        SCOPED_TRACE("a tap outside");
        VeradChatsMoreMenu* menu = openMenu(*header);
        ASSERT_NE(menu, nullptr);
        // The menu widget reaches beyond its panel. This point is in its lower left corner, (4,
        // 636) for a menu 640 px high, while the panel hangs under a button near the right end.
        QTest::mouseClick(menu, Qt::LeftButton, {}, QPoint(4, menu->height() - 4));
        closed();
        EXPECT_EQ(window->findChild<VeradChatsMoreMenu*>(), nullptr);
        EXPECT_EQ(pages, 0);
        EXPECT_EQ(navigator->currentName(), QStringLiteral("/"));
    }
    {
        SCOPED_TRACE("the keyboard picks the requests");
        // The text field holds the focus before the menu opens, so that the check below shows the
        // menu taking it away.
        header->searchField()->field()->setFocus();
        VeradChatsMoreMenu* menu = openMenu(*header);
        ASSERT_NE(menu, nullptr);
        EXPECT_FALSE(header->searchField()->field()->hasFocus()) << "a text field gives up the keyboard first";
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        EXPECT_EQ(focused->objectName(), QStringLiteral("contact-requests"));
        // The key goes to whichever widget has the focus, so this follows the path of a keyboard
        // user and needs no pointer.
        QTest::keyClick(focused, Qt::Key_Return);
        closed();
        EXPECT_EQ(pages, 1);
        EXPECT_EQ(navigator->currentName(), QStringLiteral("/contacts/requests"));
    }
}

TEST_F(ChatsHeaderTest, TheGroupButtonIsAPrimarySessionsOnly)
{
    const struct {
        const char* token;
        bool groupButton;
    } cases[] = {
        {"primary-token", true},
        // A linked computer's token carries its device claims.
        {"e30.eyJzY29wZSI6ImRldmljZS1hdXRoLXYyIiwic3ViIjoibWUiLCJkaWQiOiJkIiwic2lkIjoiMGI3ZTdhNGMtM2MxZC00YTJiLTlmMTAtMTIzNDU2Nzg5MGFiIiwiZXhwIjo0MDAwMDAwMDAwfQ.c2ln",
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.token);
        // The token is set before showHeader(), so the header is built under the session of this
        // case.
        state().session().token = QString::fromLatin1(c.token);
        VeradChatsHeader* header = showHeader();
        EXPECT_EQ(header->groupButton() != nullptr, c.groupButton);
        EXPECT_EQ(header->findChild<QWidget*>(QStringLiteral("open-groups")) != nullptr, c.groupButton);
        EXPECT_TRUE(header->addContactButton()->isVisible());
        EXPECT_EQ(header->addContactButton()->accessibleName(), QStringLiteral("Add contact"));
        EXPECT_EQ(header->moreButton()->toolTip(), QStringLiteral("More"));
        EXPECT_EQ(header->title()->accessibleName(), QStringLiteral("Chats"));
    }
}

// The cases put the step between 470 and 480 px: 22 below it, 34 from 480 on. The text scale
// multiplies the size up to 1.3, so scale 2.0 gives 34 * 1.3 = 44.2, while 1.2 is under the cap
// and gives 22 * 1.2 = 26.4.
TEST_F(ChatsHeaderTest, TheTitleFollowsTheWindowHeightAndACappedTextScale)
{
    const struct {
        int height;
        double scale;
        double size;
    } cases[] = {{470, 1.0, 22}, {480, 1.0, 34}, {900, 1.0, 34}, {480, 2.0, 34 * 1.3}, {470, 1.2, 22 * 1.2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.height << " px, scale " << c.scale);
        VeradChatsHeader* header = showHeader({900, c.height});
        // The scope arrives after the header is on screen, so the title has to follow a scale that
        // changes under it.
        auto* scope = new VeradViewScope(window.get());
        scope->setTextScale(c.scale);
        settle();
        EXPECT_DOUBLE_EQ(header->titleSize(), c.size);
    }
}

TEST_F(ChatsHeaderTest, ALoneSpaceShowsTheClearButtonWhichEmptiesTheSearchAndCtrlFFindsTheField)
{
    addContact(QStringLiteral("a"), QStringLiteral("Ana"));
    state().contacts().refreshedAt = clock.now();
    VeradChatsHeader* header = showHeader();
    VeradSearchField* field = header->searchField();
    EXPECT_FALSE(field->clearButton()->isVisible());
    EXPECT_EQ(field->field()->objectName(), QStringLiteral("search-contacts"));
    EXPECT_EQ(field->field()->placeholderText(), QStringLiteral("Search chats and contacts"));
    QTest::keyClicks(field->field(), QStringLiteral(" "));
    settle();
    // The space is kept as typed. The clear button goes by this raw text, while the list still
    // shows its one contact, so a lone space filters nothing out.
    EXPECT_EQ(search.text(), QStringLiteral(" "));
    EXPECT_TRUE(field->clearButton()->isVisible());
    EXPECT_EQ(field->clearButton()->toolTip(), QStringLiteral("Clear search"));
    EXPECT_EQ(window->findChild<VeradConversationList*>()->rows().size(), 1);
    QTest::mouseClick(field->clearButton(), Qt::LeftButton);
    settle();
    // The text lives in two places, the shared search and the line edit, and the button has to
    // empty both.
    EXPECT_TRUE(search.text().isEmpty());
    EXPECT_TRUE(field->field()->text().isEmpty());
    EXPECT_FALSE(field->clearButton()->isVisible());

    // hasFocus() is true only in an active window. The focus is first moved to a list row, so that
    // it is Ctrl+F, sent to the window and not to the field, that brings it back.
    window->activateWindow();
    window->findChild<VeradConversationList*>()->rows().front()->setFocus();
    QTest::keyClick(window.get(), Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(field->field()->hasFocus());
}

} // namespace
} // namespace kavo::test
