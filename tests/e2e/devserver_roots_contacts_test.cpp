// The road of two people who are not yet each other's contacts, against the development server run as a
// program without "--everyone-contacts": ana finds ben by his username in the add-contact sheet, sees his
// preview and sends the request; ben accepts it from his requests page; each then lists the other, ana
// within seconds of his acceptance. A text from ben then reaches ana's open conversation while her window
// is on screen but another one has the focus, and is read there: no unread count stays behind.
#include "messaging/message_hints.h"
#include "tests/e2e/devserver_roots_fixture.h"


#include <QLabel>
#include <QPushButton>

namespace kavo::test {
namespace {

class DevServerStrangersRoad : public DevServerRootsRoad {
protected:
    DevServerStrangersRoad() { everyoneContacts = false; }
};

TEST_F(DevServerStrangersRoad, AnaAddsBenByUsernameHeAcceptsAndHisTextReachesHerUnfocusedWindow)
{
    ASSERT_NO_FATAL_FAILURE(install(ana));
    ASSERT_NO_FATAL_FAILURE(install(ben));
    ASSERT_TRUE(later([&] { return ana.root->state().contacts().refreshedAt && ben.root->state().contacts().refreshedAt; }));
    EXPECT_TRUE(ana.root->state().contacts().contacts.isEmpty());

    // Ana: the chats header's add-contact button, ben's username, the preview, the request.
    ASSERT_NO_FATAL_FAILURE(tap(ana, QStringLiteral("add-contact")));
    QLineEdit* username = nullptr;
    ASSERT_TRUE(later([&] { return (username = ana.shown<QLineEdit>(QStringLiteral("add-contact-username"))) != nullptr; }, 5));
    QTest::keyClicks(username, QStringLiteral("ben"));
    QTest::keyClick(username, Qt::Key_Return);
    QLabel* name = nullptr;
    ASSERT_TRUE(later([&] { return (name = ana.shown<QLabel>(QStringLiteral("contact-preview-name"))) != nullptr; }, 20))
        << (ana.shown<QLabel>(QStringLiteral("add-contact-error")) ? ana.shown<QLabel>(QStringLiteral("add-contact-error"))->text().toStdString()
                                                                   : printed.toStdString());
    EXPECT_EQ(name->text(), QStringLiteral("ben"));
    ASSERT_NO_FATAL_FAILURE(tap(ana, QStringLiteral("send-contact-request")));
    QLabel* sent = nullptr;
    ASSERT_TRUE(later([&] { return (sent = ana.shown<QLabel>(QStringLiteral("contact-request-result-username"))) != nullptr; }, 20));
    EXPECT_EQ(sent->text(), QStringLiteral("ben"));
    ASSERT_NO_FATAL_FAILURE(tap(ana, QStringLiteral("contact-request-result-confirm")));

    // Ben: the chats header's menu, his requests, the acceptance.
    ASSERT_NO_FATAL_FAILURE(tap(ben, QStringLiteral("chat-home-more")));
    ASSERT_NO_FATAL_FAILURE(tap(ben, QStringLiteral("contact-requests")));
    ASSERT_NO_FATAL_FAILURE(tap(ben, QStringLiteral("accept-request-") + ana.id));
    ASSERT_TRUE(later([&] { return ben.root->state().contacts().contacts.size() == 1; })) << printed.toStdString();
    // Ana lists him within seconds of his acceptance, not at her list's next half-minute refresh.
    ASSERT_TRUE(later([&] { return ana.root->state().contacts().contacts.size() == 1; }, 10)) << printed.toStdString();
    EXPECT_EQ(ana.root->state().contacts().contacts.first().id, ben.id);
    (void)ben.root->navigator()->pop();

    // Ana's conversation is open; then ben's window takes the focus and the program loses it.
    ConversationPage* anaChat = openConversation(ana, ben);
    ASSERT_NE(anaChat, nullptr);
    ConversationPage* benChat = nullptr;
    ASSERT_TRUE(later([&] { return ben.shown<VeradConversationRow>(QStringLiteral("conversation-row-") + ana.id) != nullptr; }));
    benChat = openConversation(ben, ana);
    ASSERT_NE(benChat, nullptr);
    ben.root->activateWindow();
    QCoreApplication::processEvents();
    emit qApp->applicationStateChanged(Qt::ApplicationInactive);
    ASSERT_FALSE(ana.root->isActiveWindow());
    EXPECT_TRUE(ana.root->state().lock().foreground);

    ASSERT_NO_FATAL_FAILURE(type(ben, QStringLiteral("are you there?")));
    EXPECT_TRUE(soon([&] { return holds(anaChat, QStringLiteral("are you there?")); }, 5)) << printed.toStdString();
    // Read where it is shown: no unread count is left on ben's row or the rail.
    const MessageHints* hints = ana.root->state().features().messageHints;
    ASSERT_NE(hints, nullptr);
    EXPECT_TRUE(soon([&] { return hints->unreadMessageHintCount() == 0; }, 5)) << hints->unreadMessageHintCount();
}

} // namespace
} // namespace kavo::test
