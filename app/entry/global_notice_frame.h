// The frame around every screen: a notice area at the top while the network is unavailable or a key
// notice is raised, and the framed screen below it filling the rest.
#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

namespace kavo {

class AppState;

class GlobalNoticeFrame final : public QWidget {
    Q_OBJECT
public:
    GlobalNoticeFrame(AppState& state, QWidget* screen, QWidget* parent = nullptr);

    // Network unavailable, own key mismatch, a contact's or a group's key changed.
    [[nodiscard]] static bool noticeVisible(const AppState& state);
    [[nodiscard]] QWidget* noticeArea() const { return area_; }
    [[nodiscard]] QWidget* screen() const { return screen_; }

private:
    void refresh();

    AppState& state_;
    QWidget* area_;
    QLabel* network_;
    QLabel* ownKey_;
    QWidget* contactKey_;
    QWidget* groupKey_;
    QWidget* screen_;
};

} // namespace kavo
