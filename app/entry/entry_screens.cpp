// The entry gate's screens, built on the entry page.
#include "entry/entry_screens.h"

#include "entry/entry_page.h"
#include "session/app_state.h"
#include "texts/local_text.h"

namespace kavo {

QWidget* makeOfflineScreen(const AppState& state, std::function<void()> retry)
{
    const LocalText t = state.t();
    // A database of a newer version stays unopened whatever a retry does: say so and what helps.
    const bool tooNew = state.session().localDataTooNew;
    auto* page = new EntryPage(entryScreenKey(EntryScreen::offline), tooNew ? QString() : t.call(QStringLiteral("offline")),
                               tooNew ? t.call(QStringLiteral("localDataTooNew")) : QString());
    page->addAction(QStringLiteral("offline-retry"), t.call(QStringLiteral("retry")), std::move(retry));
    return page;
}

QWidget* makeStartupErrorScreen(const AppState& state, std::function<void()> retry)
{
    const LocalText t = state.t();
    auto* page = new EntryPage(entryScreenKey(EntryScreen::startupError), t.call(QStringLiteral("startupFailed")),
                               state.startup().errorText);
    page->addAction(QStringLiteral("startup-retry"), t.call(QStringLiteral("retry")), std::move(retry));
    return page;
}

QWidget* makePlaceholder(EntryScreen screen, const AppState& state)
{
    const LocalText t = state.t();
    QString title;
    if (screen == EntryScreen::home) title = t.call(QStringLiteral("chats"));
    if (screen == EntryScreen::lockCover) {
        // An empty box: the privacy cover above it shows the lock screen.
        auto* box = new QWidget;
        box->setObjectName(entryScreenKey(screen));
        return box;
    }
    return new EntryPage(entryScreenKey(screen), title, {});
}

} // namespace kavo
