// The messaging fixture with message hints, the unread badge and push registration installed over a
// scripted notifications channel, the fake push routes and helpers to store and inspect messages.
#pragma once

#include "base/json.h"
#include "messaging/message_hints.h"
#include "messaging/message_notices_setup.h"
#include "messaging/push_registration.h"
#include "messaging/unread_badge_service.h"
#include "messaging/unread_badge_sync.h"
#include "platform/notifications_channel.h"
#include "texts/local_text.h"
#include "tests/messaging/messaging_fixture.h"
#include "tests/support/fake_push_routes.h"

#include <QVariant>

#include <map>

namespace kavo::test {

// Answers the methods it was given; any other fails as a channel without a native side does.
class ScriptedNotifications final : public NotificationsChannel {
public:
    QCoro::Task<QVariant> invoke(QString method, QVariant arguments) override
    {
        calls << method;
        lastArguments[method] = arguments.toMap();
        const auto answer = answers.find(method);
        if (answer == answers.end()) throw MissingPluginError("No implementation found for method " + method.toStdString());
        co_return QVariant(answer->second);
    }

    std::map<QString, QVariant> answers;
    std::map<QString, QVariantMap> lastArguments;
    QStringList calls;
};

class MessageNoticesTest : public MessagingTest {
protected:
    void SetUp() override
    {
        MessagingTest::SetUp();
        install();
    }

    void TearDown() override
    {
        if (notices.hints) runSync(notices.hints->settle());
        if (notices.badge) runSync(notices.badge->settle());
        endRequestsInFlight();
        notices = {};
        MessagingTest::TearDown();
    }

    // Builds the services again, as a new run of the program over the same database does.
    void install()
    {
        MessageNoticeServices services;
        services.store = localStore.get();
        services.session = lifecycle.get();
        services.diagnostics = &diagnostics;
        services.notifications = channel;
        notices = installMessageNotices(*state_, std::move(services));
    }

    void storeIncoming(const QString& id, const QString& peer, Timestamp createdAt, bool readOnce = false)
    {
        runSync(localStore->messages().saveMessage(ChatMessage(id, peer, false, QStringLiteral("hello ") + id, createdAt,
                                                    QStringLiteral("sent"), readOnce)));
    }

    void sql(const QString& statement, store::SqlParams params = {})
    {
        auto db = runSync(localStore->database());
        runSync(db->execute(statement, std::move(params)));
    }

    [[nodiscard]] store::SqlRows rows(const QString& query)
    {
        auto db = runSync(localStore->database());
        return runSync(db->query(query));
    }

    [[nodiscard]] static QVariantMap pushData(const QString& messageId, const QString& conversationId)
    {
        return {{QStringLiteral("type"), QStringLiteral("encrypted_message")},
                {QStringLiteral("message_id"), messageId},
                {QStringLiteral("conversation_id"), conversationId}};
    }

    std::shared_ptr<ScriptedNotifications> channel = std::make_shared<ScriptedNotifications>();
    FakePushRoutes push{server};
    MessageNotices notices;
};

} // namespace kavo::test
