// The one layout of a puzzle in play: the top bar with the screen's action, the progress row with the
// clock, optional online rows, the coaching tip, and the play field with its notice pill; and the notices
// behind the pill (one at a time, gone after 2200 ms).
#pragma once

#include "games/jigsaw/jigsaw_playfield.h"

#include <QObject>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace kavo {
class Clock;
class GameFeedback;
class Preferences;
} // namespace kavo

namespace kavo::jigsaw {

class JigsawProgressBar;
class JigsawToolButton;

class JigsawNotices final : public QObject {
    Q_OBJECT

public:
    static constexpr std::int64_t kShownMs = 2200;

    explicit JigsawNotices(Clock& clock, QObject* parent = nullptr);
    ~JigsawNotices() override;

    void show(const QString& text);
    [[nodiscard]] const std::optional<QString>& current() const { return current_; }

signals:
    void changed();

private:
    Clock& clock_;
    std::optional<QString> current_;
    std::uint64_t timer_ = 0;
};

// The right margin the notice pill keeps clear of the side tray.
[[nodiscard]] double jigsawNoticeMargin(QSizeF area);

class JigsawFrame final : public QWidget {
    Q_OBJECT

public:
    struct Inputs {
        QString title;
        QString subtitle;
        JigsawTableModel* model = nullptr;
        std::shared_ptr<JigsawSprites> sprites;
        Clock* clock = nullptr;
        GameFeedback* feedback = nullptr;
        std::function<std::int64_t()> elapsedMs;
        std::function<bool()> running;
        QWidget* strip = nullptr;
        QWidget* banner = nullptr;
        std::function<void()> onRules;
        std::function<void()> onSettings;
        std::function<void()> onSolved;
        JigsawNotices* notices = nullptr;
        QWidget* action = nullptr;
        std::optional<QRgb> accent;
        std::function<Preferences&()> store;
        bool reduceMotion = false;
    };

    explicit JigsawFrame(Inputs inputs, QWidget* parent = nullptr);
    ~JigsawFrame() override;

    [[nodiscard]] JigsawPlayfield* playfield() const { return playfield_; }
    [[nodiscard]] JigsawNotices& notices() const { return *notices_; }
    [[nodiscard]] JigsawProgressBar* progress() const { return progress_; }
    [[nodiscard]] bool edgesOnly() const { return edges_; }
    [[nodiscard]] bool ghost() const { return ghost_; }
    [[nodiscard]] bool preview() const { return preview_; }
    [[nodiscard]] JigsawToolButton* tool(const QString& key) const;
    [[nodiscard]] QRectF noticeRect() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refreshProgress();
    void refreshTools();
    void armTicker();
    void placeNotice();

    Inputs inputs_;
    std::unique_ptr<JigsawNotices> ownNotices_;
    JigsawNotices* notices_ = nullptr;
    JigsawProgressBar* progress_ = nullptr;
    JigsawPlayfield* playfield_ = nullptr;
    QWidget* fieldHost_ = nullptr;
    QWidget* pill_ = nullptr;
    std::vector<JigsawToolButton*> tools_;
    bool edges_ = false;
    bool ghost_ = false;
    bool preview_ = false;
    std::uint64_t ticker_ = 0;
};

} // namespace kavo::jigsaw
