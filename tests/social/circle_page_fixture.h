// The circle pages' world: the widget fixture with the circle routes of the fake server, every read mark
// taken, and helpers to find, click and wait.
#pragma once

#include "tests/social/circle_widget_fixture.h"
#include "server/circle_routes.h"
#include "verad/verad_frames.h"

#include <QAbstractButton>
#include <QLabel>

namespace kavo::test {

class CirclePageFixture : public CircleWidgetFixture {
protected:
    void SetUp() override
    {
        CircleWidgetFixture::SetUp();
        server.routePrefix("POST", QStringLiteral("/social/activity/"), [this](const FakeRequest& r) {
            readMarks << r.path;
            return FakeReply::json("{}");
        });
        circle.names = {{"u1", "Me"}, {"a", "Anna"}, {"b", "Bob"}, {"c", "Cleo"}};
    }
    void TearDown() override
    {
        // Widgets the pages retired go before the clock their timers run on.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        CircleWidgetFixture::TearDown();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Runs the loop until the condition holds (answers and frames alike).
    bool until(const std::function<bool()>& condition)
    {
        return pumpUntil([&] {
            VeradFrames::pump();
            return condition();
        });
    }
    // Lets what is in flight land: the loop runs until the server has been quiet for a few turns.
    void drain()
    {
        for (int i = 0; i < 30; ++i) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            VeradFrames::pump();
        }
    }
    template <typename T> static T* in(const QWidget& root, const QString& name) { return root.findChild<T*>(name); }
    static void click(const QWidget& root, const QString& name)
    {
        auto* button = root.findChild<QAbstractButton*>(name);
        ASSERT_NE(button, nullptr) << name.toStdString();
        button->click();
    }
    static QString labelText(const QWidget& root, const QString& name)
    {
        auto* label = root.findChild<QLabel*>(name);
        return label ? label->text() : QStringLiteral("<none>");
    }
    // Every request body that arrived at the path.
    std::vector<Json> bodies(const QByteArray& method, const QString& path) const
    {
        std::vector<Json> found;
        for (const FakeRequest& r : server.requests())
            if (r.method == method && r.path == path) found.push_back(parseJson(r.body));
        return found;
    }

    server::CircleRoutes circle{server, &social};
    QStringList readMarks;
};

} // namespace kavo::test
