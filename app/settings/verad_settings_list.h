// The scrolling list the settings home and pages put their groups in: a column of at most 720 px centred
// in the width, 20 px between items, and an entrance for each item: during the list's first 700 ms items
// slide up 12 px and fade in one after another; items added later show at once.
#pragma once

#include <QScrollArea>

#include <cstdint>
#include <vector>

class QVBoxLayout;

namespace kavo {

class Clock;
class VeradAnimation;
class VeradSettingsTitle;

class VeradSettingsEntrance final : public QWidget {
    Q_OBJECT
public:
    static constexpr double kRise = 12;

    // The entrance takes the child; animate false shows it at once.
    VeradSettingsEntrance(int index, QWidget* child, bool animate, QWidget* parent = nullptr);

    [[nodiscard]] QWidget* child() const { return child_; }
    [[nodiscard]] bool started() const { return started_; }
    [[nodiscard]] bool fades() const { return fade_; }
    [[nodiscard]] bool reduced() const { return reduced_; }
    [[nodiscard]] double opacity() const;
    // How far below its place the child is drawn now.
    [[nodiscard]] double offset() const;
    // The run's length: the stagger delay plus 260 ms (120 ms reduced, without delay).
    [[nodiscard]] std::int64_t durationMs() const { return durationMs_; }

    [[nodiscard]] bool hasHeightForWidth() const override;
    [[nodiscard]] int heightForWidth(int width) const override;
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    class Veil;
    [[nodiscard]] double progress() const;
    void follow();

    int index_;
    QWidget* child_;
    Veil* veil_;
    VeradAnimation* run_;
    bool animate_;
    bool started_ = false;
    bool reduced_ = false;
    bool fade_ = true;
    double intervalStart_ = 0;
    std::int64_t durationMs_ = 0;
};

class VeradSettingsList final : public QScrollArea {
    Q_OBJECT
public:
    static constexpr std::int64_t kEntranceWindowMicros = 700'000;

    // The list takes the title and the children. Its entrance window starts now on the clock.
    VeradSettingsList(Clock& clock, std::vector<QWidget*> children, VeradSettingsTitle* title = nullptr,
                      double topPadding = 0, double spacing = 20, QWidget* parent = nullptr);

    // Adds an item at the position among the children (the end by default); it animates only inside the
    // entrance window.
    void insertChild(QWidget* child, int position = -1);
    void removeChild(QWidget* child);
    [[nodiscard]] std::vector<VeradSettingsEntrance*> entrances() const;
    [[nodiscard]] QWidget* content() const { return content_; }
    [[nodiscard]] double sidePadding() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    [[nodiscard]] bool inEntranceWindow() const;
    void pad();
    void space();

    Clock& clock_;
    std::int64_t createdAt_;
    QWidget* content_;
    QVBoxLayout* column_;
    bool titled_ = false;
    double topPadding_;
    double spacing_;
};

} // namespace kavo
