// The notice area that the frame of every screen puts on top: the network banner over the key-safety
// notices, on the error-container colour while the server is unavailable, else on the canvas; nothing
// while no notice is raised.
#pragma once

#include <QWidget>

#include <memory>

namespace kavo {

class AppState;
class NetworkStatusBanner;
class NoticeFill;
class V2Status;

class GlobalNoticeArea final : public QWidget {
    Q_OBJECT
public:
    explicit GlobalNoticeArea(AppState& state, QWidget* parent = nullptr);
    ~GlobalNoticeArea() override;

    // The server is unavailable, or the own key mismatches, or a contact's or a group member's key changed.
    [[nodiscard]] static bool noticeVisible(const AppState& state);

    [[nodiscard]] NetworkStatusBanner* banner() const { return banner_; }
    [[nodiscard]] V2Status* keyNotices() const { return keyNotices_; }
    [[nodiscard]] QRgb fillTarget() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();

    AppState& state_;
    NetworkStatusBanner* banner_;
    V2Status* keyNotices_;
    std::unique_ptr<NoticeFill> fill_;
};

} // namespace kavo
