// The entry gate: the home page of the root's navigator, showing the one top-level screen that
// entryScreenFor picks, rebuilt whenever AppState notifies a change of it.
#pragma once

#include "entry/entry_screen.h"
#include "session/screen_context.h"
#include "texts/app_language.h"

#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace kavo {

class AppLockPort;
class DesktopPairingPort;

class AppEntryGate final : public QWidget {
    Q_OBJECT
public:
    // The sign-in screen pairs through the port; the offline screen's retry is the context's, the start-up
    // error's runs init again; the password introduction sets the first app password through the lock.
    AppEntryGate(const ScreenContext& context, std::shared_ptr<DesktopPairingPort> pairing,
                 std::shared_ptr<AppLockPort> lock = {}, QWidget* parent = nullptr);

    [[nodiscard]] EntryScreen screen() const { return screen_; }
    [[nodiscard]] QWidget* screenWidget() const { return widget_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    [[nodiscard]] QWidget* build(EntryScreen screen);

    const ScreenContext context_;
    AppState& state_;
    std::shared_ptr<DesktopPairingPort> pairing_;
    std::shared_ptr<AppLockPort> lock_;
    // What the shown screen was built from; the widget is rebuilt only when it differs.
    struct Shown {
        EntryScreen screen = EntryScreen::loading;
        std::optional<AppLanguage> language;
        // The home is one per session (account and session generation): it follows the language itself and
        // keeps what is open when the token is renewed.
        std::optional<QString> homeAccount;
        std::uint64_t homeSession = 0;
        QString errorText;
        bool localDataTooNew = false;
        friend bool operator==(const Shown&, const Shown&) = default;
    };

    EntryScreen screen_ = EntryScreen::loading;
    Shown shown_;
    QWidget* widget_ = nullptr;
};

} // namespace kavo
