// A signed-in AppState over the fake server with the showcase routes, the showcase updates on a recording
// notifications channel, for the showcase tests.
#pragma once

#include "social/showcase_updates.h"
#include "tests/social/social_fixture.h"
#include "tests/support/fake_showcase_routes.h"

#include <QVariantMap>

#include <memory>

namespace kavo::test {

// Gives the showcase tests a signed-in state with live showcase updates, whose notification calls
// end in a recording channel instead of a platform. The channel notes each method, and for a clear
// request also the owner and revision, before it reports the method as missing, so tests can read
// the calls while the updates meet a platform without an implementation. The updates refer to the
// state, so they are built after it and destroyed before it.
class RecordingShowcaseChannel final : public NotificationsChannel {
public:
    QCoro::Task<QVariant> invoke(QString method, QVariant arguments) override
    {
        calls << method;
        if (method == u"clearShowcaseNotifications") {
            const QVariantMap map = arguments.toMap();
            // Stored as owner and revision joined by a colon, such as "a:5".
            cleared << map.value(QStringLiteral("ownerId")).toString() + QLatin1Char(':')
                           + QString::number(map.value(QStringLiteral("revision")).toLongLong());
        }
        // The co_return below makes this function a coroutine, so the error travels through the
        // task to whoever awaits it.
        throw MissingPluginError("No implementation found for method " + method.toStdString());
        co_return QVariant();
    }
    QStringList calls;
    QStringList cleared;
};

class ShowcaseFixture : public SocialFixture {
protected:
    void SetUp() override
    {
        SocialFixture::SetUp();
        // Unlocked and in the foreground before the updates are built, so they start with the page
        // allowed to show.
        state->lock().appLockEnabled = false;
        state->lock().foreground = true;
        ShowcaseUpdatePorts ports;
        ports.sessionApi = [this](std::optional<QString> token) { return apiFor(std::move(token)); };
        ports.notifications = showcaseChannel;
        updates = std::make_unique<ShowcaseUpdates>(*state, std::move(ports));
    }
    void TearDown() override
    {
        updates.reset();
        SocialFixture::TearDown();
    }

    [[nodiscard]] ApiClient apiFor(std::optional<QString> token)
    {
        ApiClient::Options options;
        options.config = state->config();
        // The token is captured by value, so each client keeps the one it was made with, even if
        // the session changes later.
        options.tokenSource = [token] { return token; };
        // The HTTP client and the clock are borrowed from the fixture and must outlive the client.
        options.httpClient = &http;
        options.clock = &clock;
        return ApiClient(std::move(options));
    }
    void addContact(const QString& id, const QString& name = {})
    {
        Contact contact;
        contact.id = id;
        contact.username = id;
        // Without a name the display name stays unset, which differs from an empty one.
        if (!name.isEmpty()) contact.displayName = name;
        state->contacts().contacts.push_back(contact);
    }

    FakeShowcaseRoutes showcase{server};
    std::shared_ptr<RecordingShowcaseChannel> showcaseChannel = std::make_shared<RecordingShowcaseChannel>();
    std::unique_ptr<ShowcaseUpdates> updates;
};

} // namespace kavo::test
