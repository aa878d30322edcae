// The banner above the conversation list while content shared into the program waits for a conversation:
// a link badge and the shared text, or an attachment badge and the shared files' names, the hint to open a
// contact, and a close button that drops what waits (deleting the shared copies). It hides itself while
// nothing waits.
#pragma once

#include <QWidget>

class QLabel;

namespace kavo {

class AppState;
class VeradCircleButton;

class ExternalShareBanner final : public QWidget {
    Q_OBJECT
public:
    explicit ExternalShareBanner(AppState& state, QWidget* parent = nullptr);

    // Whether text or files wait (the banner shows then).
    [[nodiscard]] bool pending() const;
    [[nodiscard]] QString title() const;
    [[nodiscard]] QString content() const;
    [[nodiscard]] VeradCircleButton* closeButton() const { return close_; }
    // The close button's action.
    void dismiss();

private:
    void refresh();
    void restyle();

    AppState& state_;
    QWidget* badgeHolder_;
    QWidget* badge_ = nullptr;
    bool badgeForFiles_ = false;
    QLabel* title_;
    QLabel* hint_;
    QLabel* content_;
    VeradCircleButton* close_;
};

} // namespace kavo
