// The frame pieces of both Chinese checkers screens: the status line under the board with the confirmation
// of a previewed hop chain, the page frame for narrow and wide windows, the star icon of a player count,
// the toast over the board with the game's timings, the texts of refused taps and the settings sheet.
#pragma once

#include "games/chinese_checkers/chinese_checkers_board.h"
#include "games/chinese_checkers/chinese_checkers_seats.h"
#include "games/shell/board_toast.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <chrono>
#include <functional>
#include <optional>

namespace kavo {
class BoardPlaceButton;
class GameFeedback;
class GameIconButton;
class GameLineText;
} // namespace kavo

namespace kavo::chinese_checkers {

class CcSettings;

inline constexpr std::chrono::milliseconds kCcToastPlain{2000};
inline constexpr std::chrono::milliseconds kCcToastWithBody{3400};

// The toast with the game's timings; its icon is gold unless a colour is given.
class CcToastController final : public BoardToastController {
public:
    explicit CcToastController(Clock& clock, QObject* parent = nullptr)
        : BoardToastController(clock, {kCcToastPlain, kCcToastWithBody}, kCcGold, parent)
    {
    }
};

// The board filling its area, its toast on the page kept off the board.
[[nodiscard]] QWidget* ccBoardArea(CcBoardView* board, CcToastController* toast, QWidget* page);

[[nodiscard]] BoardRejectionText ccRejectionText(const QWidget* context, CcTapRejection rejection);

// The status text: at most two lines, the second cut with an ellipsis; the accent or the secondary ink.
class CcTwoLineText final : public QWidget {
public:
    explicit CcTwoLineText(QWidget* parent = nullptr);
    void set(const QString& text, bool accent);
    [[nodiscard]] const QString& text() const { return text_; }
    [[nodiscard]] QRgb color() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
    bool accent_ = false;
};

// The strip under the board, 52 high: the screen's text, or while a hop chain is previewed its hops and
// "tap again" in the accent colour with cancel and play buttons.
class CcStatusLine final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 52;

    CcStatusLine(QString text, CcBoardController* controller, bool active, QWidget* parent = nullptr);
    void set(const QString& text, bool active);

    [[nodiscard]] QString shownText() const;
    [[nodiscard]] bool previewing() const;
    [[nodiscard]] QWidget* previewGroup() const { return preview_; }
    [[nodiscard]] GameIconButton* cancelButton() const { return cancel_; }
    [[nodiscard]] BoardPlaceButton* playButton() const { return play_; }
    [[nodiscard]] CcTwoLineText* line() const { return line_; }

private:
    void refresh();

    QPointer<CcBoardController> controller_;
    QString text_;
    bool active_ = false;
    CcTwoLineText* line_;
    QWidget* preview_;
    GameIconButton* cancel_;
    BoardPlaceButton* play_;
};

// The page frame. Wide (width above 1.1 times the height): the board beside a panel of
// clamp(0.4 W, 320, 420) holding top, banner, the seats (scrolling), tip, space, status, own bar and
// actions. Narrow: top, banner, tip, seats, board, own bar, status, actions in a column.
class CcLayout final : public QWidget {
    Q_OBJECT
public:
    using Seats = std::function<QWidget*(bool wide)>;

    explicit CcLayout(QWidget* parent = nullptr);
    void setParts(QWidget* top, QWidget* board, QWidget* me, QWidget* status, QWidget* actions, Seats seats,
                  QWidget* banner = nullptr, QWidget* tip = nullptr);

    [[nodiscard]] static bool wideFor(QSize size) { return size.width() > 1.1 * size.height(); }
    [[nodiscard]] static int panelWidth(int width);
    [[nodiscard]] bool wide() const { return wide_; }
    [[nodiscard]] QWidget* seats() const { return seatsView_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void arrange();

    QWidget* top_ = nullptr;
    QWidget* board_ = nullptr;
    QWidget* me_ = nullptr;
    QWidget* status_ = nullptr;
    QWidget* actions_ = nullptr;
    QWidget* banner_ = nullptr;
    QWidget* tip_ = nullptr;
    Seats seats_;
    QWidget* seatsView_ = nullptr;
    QWidget* panel_ = nullptr;
    QWidget* scroll_ = nullptr;
    bool wide_ = false;
    bool built_ = false;
};

// A 42-point star lighting the camps a match of that many players uses, each with a marble.
class CcLayoutIcon final : public QWidget {
public:
    explicit CcLayoutIcon(int players, QWidget* parent = nullptr);
    [[nodiscard]] int players() const { return players_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int players_;
};
// The star of a player count in a box: camps in use bright with a marble, the others faint.
void paintCcLayoutIcon(QPainter& painter, const QRectF& box, int players, bool dark);

// The five switches: previews, rotation, reachable holes, sound, vibration.
QCoro::Task<void> showCcSettings(QWidget* context, GameFeedback& feedback, CcSettings& settings);

} // namespace kavo::chinese_checkers
