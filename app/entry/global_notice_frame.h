// The frame around every screen: the global notice area at the top while the network is unavailable or
// a key notice is raised, and the framed screen below it filling the rest.
#pragma once

#include <QWidget>

namespace kavo {

class AppState;
class GlobalNoticeArea;

class GlobalNoticeFrame final : public QWidget {
    Q_OBJECT
public:
    GlobalNoticeFrame(AppState& state, QWidget* screen, QWidget* parent = nullptr);

    // Network unavailable, own key mismatch, a contact's or a group's key changed.
    [[nodiscard]] static bool noticeVisible(const AppState& state);
    [[nodiscard]] GlobalNoticeArea* noticeArea() const { return area_; }
    [[nodiscard]] QWidget* screen() const { return screen_; }

private:
    GlobalNoticeArea* area_;
    QWidget* screen_;
};

} // namespace kavo
