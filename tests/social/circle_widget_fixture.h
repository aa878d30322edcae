// A signed-in hub with contacts, a window holding a navigator and an overlay host, and animations on the
// test's clock, for the circle pages.
#pragma once

#include "model/contact.h"
#include "tests/social/social_fixture.h"
#include "tests/support/scripted_routes.h"
#include "verad/verad_animation_driver.h"
#include "verad/verad_navigator.h"
#include "verad/verad_overlay_host.h"

#include <QApplication>
#include <QWidget>

#include <memory>

namespace kavo::test {

// Puts a navigator and an overlay host into one window, so pages, menus and dialogs can be looked
// up together through find(). SetUp builds on the social fixture in a fixed order: the animation
// driver and the contacts come before the window, and a first page is pushed before a test adds
// its own. Animations advance with `clock`, so a transition ends when settle() moves that clock,
// not after real time. `navigator` and `host` are borrowed pointers to children of `window` and
// are gone after TearDown.
class CircleWidgetFixture : public SocialFixture {
protected:
    void SetUp() override
    {
        SocialFixture::SetUp();
        driver = std::make_unique<VeradClockAnimationDriver>(clock, std::chrono::milliseconds(1));
        state->lock().appLockEnabled = false;
        state->lock().foreground = true;
        setContacts({{"a", "anna", "Anna"}, {"b", "bob", ""}, {"c", "cleo", "Joanna"}});
        window = std::make_unique<QWidget>();
        window->resize(480, 720);
        navigator = new VeradNavigator(window.get());
        navigator->resize(window->size());
        navigator->define(QStringLiteral("home"), [](const QVariant&) { return new QWidget; });
        navigator->pushNamed(QStringLiteral("home"));
        // Created after the navigator, so as the later sibling it lies above the pages.
        host = new VeradOverlayHost(window.get());
        window->show();
        window->activateWindow();
        QCoreApplication::processEvents();
    }
    void TearDown() override
    {
        // The widgets go before the driver, so no animation of theirs is left without it.
        window.reset();
        driver.reset();
        SocialFixture::TearDown();
    }

    struct Person {
        const char* id;
        const char* username;
        const char* displayName;
    };
    void setContacts(std::initializer_list<Person> people)
    {
        state->contacts().contacts.clear();
        for (const Person& p : people) {
            Contact contact;
            contact.id = QString::fromLatin1(p.id);
            contact.username = QString::fromLatin1(p.username);
            // An empty name, as for "b", leaves the contact's display name unset.
            if (*p.displayName) contact.displayName = QString::fromLatin1(p.displayName);
            state->contacts().contacts.push_back(contact);
        }
    }
    // Lets page transitions end.
    void settle()
    {
        // One second of test time in ten steps. The events run between the steps, so a transition
        // started by one of them still gets time to finish.
        for (int i = 0; i < 10; ++i) {
            clock.advance(std::chrono::milliseconds(100));
            QCoreApplication::processEvents();
        }
    }
    template <typename T> T* find(const QString& name) const { return window->findChild<T*>(name); }

    // Bound to the base class's `server`, which is constructed earlier.
    ScriptedSocialRoutes social{server};
    std::unique_ptr<VeradClockAnimationDriver> driver;
    std::unique_ptr<QWidget> window;
    VeradNavigator* navigator = nullptr;
    VeradOverlayHost* host = nullptr;
};

} // namespace kavo::test
