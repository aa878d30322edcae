// The entry gate: the home page of the root's navigator, showing the one top-level screen that
// entryScreenFor picks, rebuilt whenever AppState notifies a change of it.
#pragma once

#include "entry/entry_screen.h"

#include <QWidget>

#include <functional>
#include <memory>

namespace kavo {

class AppState;
class Clock;
class DesktopPairingPort;

class AppEntryGate final : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        std::function<void()> retrySessionRestore; // the offline screen's retry
        std::function<void()> retryInit;           // the start-up error's retry
        // What the sign-in screen pairs through; none: the state's linked-device controller.
        std::shared_ptr<DesktopPairingPort> pairing;
    };

    AppEntryGate(AppState& state, Clock& clock, Actions actions, QWidget* parent = nullptr);

    [[nodiscard]] EntryScreen screen() const { return screen_; }
    [[nodiscard]] QWidget* screenWidget() const { return widget_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    [[nodiscard]] QWidget* build(EntryScreen screen);

    AppState& state_;
    Clock& clock_;
    Actions actions_;
    EntryScreen screen_ = EntryScreen::loading;
    QString shownFor_;
    QWidget* widget_ = nullptr;
};

} // namespace kavo
