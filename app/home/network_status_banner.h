// The banner that says the server cannot be reached: a crossed-out Wi-Fi mark and "offline" on the
// error-container colour. The global notice area shows it while the server is unavailable; the
// conversation shows it with `always` while it waits for the network.
#pragma once

#include <QWidget>

#include <memory>

class QLabel;

namespace kavo {

class AppState;
class NoticeFill;

class NetworkStatusBanner final : public QWidget {
    Q_OBJECT
public:
    NetworkStatusBanner(AppState& state, bool always, QWidget* parent = nullptr);
    ~NetworkStatusBanner() override;

    // Shown: always, or while the server is unavailable.
    [[nodiscard]] bool shows() const;
    [[nodiscard]] QLabel* text() const { return text_; }
    [[nodiscard]] QRgb fillTarget() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    class Mark;
    void refresh();

    AppState& state_;
    bool always_;
    Mark* mark_;
    QLabel* text_;
    std::unique_ptr<NoticeFill> fill_;
};

} // namespace kavo
