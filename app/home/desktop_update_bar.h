// The update bar of a linked computer: the content alone, or, while a newer build is on offer and not put
// off, one row above it with the offer, "Later" and "Download" (which opens the address in the browser).
// It checks the feed when made and hourly while it exists; the checker's own spacing decides the fetches.
#pragma once

#include <QWidget>

#include <memory>

class QLabel;
class QPushButton;

namespace kavo {

class AppState;
class Clock;
class DesktopUpdateBarState;
class VeradGlyphIcon;

class DesktopUpdateBar final : public QWidget {
    Q_OBJECT
public:
    // Without the state's update checker it shows the content alone and checks nothing.
    DesktopUpdateBar(AppState& state, Clock& clock, QWidget* content, QWidget* parent = nullptr);
    ~DesktopUpdateBar() override;

    [[nodiscard]] QWidget* content() const { return content_; }
    [[nodiscard]] QWidget* bar() const { return bar_; }
    [[nodiscard]] bool showsBar() const;
    [[nodiscard]] QLabel* message() const { return message_; }
    [[nodiscard]] QPushButton* laterButton() const { return later_; }
    [[nodiscard]] QPushButton* downloadButton() const { return download_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();

    AppState& state_;
    std::unique_ptr<DesktopUpdateBarState> updates_;
    QWidget* bar_;
    VeradGlyphIcon* icon_;
    QLabel* message_;
    QPushButton* later_;
    QPushButton* download_;
    QWidget* content_;
};

} // namespace kavo
