// The controls both draughts screens are assembled from: the toast over the board, the board area that
// stacks it, the status line under the board (the pending move with its Play button, or the choice
// between capture routes), the material bar, and the layout for wide and narrow windows.
#pragma once

#include "games/draughts/draughts_board_controller.h"
#include "games/draughts/draughts_rules.h"
#include "games/shell/board_toast.h"

#include <QAbstractButton>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <chrono>
#include <optional>
#include <vector>

namespace kavo {
class BoardPlaceButton;
class GameIconButton;
class GameLineText;
} // namespace kavo

namespace kavo::draughts {

// The toast's timings and its amber icon, which every show without a colour of its own takes.
inline constexpr BoardToastTimes kDraughtsToastTimes{std::chrono::milliseconds(2000), std::chrono::milliseconds(3400)};
inline constexpr QRgb kDraughtsToastAmber = 0xFFFFB020;

using DraughtsToast = BoardToast;

// The board view filling its area, with the toast on the page kept off it; taps fall through the toast.
class DraughtsBoardArea final : public QWidget {
public:
    DraughtsBoardArea(QWidget* board, BoardToastController* toast, QWidget* page, QWidget* parent = nullptr);
    [[nodiscard]] QWidget* board() const { return board_; }
    [[nodiscard]] DraughtsToast* toast() const { return toast_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* board_;
    DraughtsToast* toast_;
};
[[nodiscard]] DraughtsBoardArea* draughtsBoardArea(QWidget* board, BoardToastController* toast, QWidget* page);

// The strip under the board, 58 high. With two or more routes to choose from: the caption, a chip per
// route in its route colour ("takes n", named "Route n") and a cancel button; otherwise one line, the
// pending move's name in the accent with the Play button, or the screen's text (in the accent when
// emphasised).
class DraughtsStatusLine final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 58;
    DraughtsStatusLine(DraughtsBoardController* controller, DraughtsVariant variant, QWidget* parent = nullptr);

    void setText(const QString& text);
    void setEmphasised(bool emphasised);
    void setVariant(DraughtsVariant variant);

    [[nodiscard]] bool choosing() const;
    [[nodiscard]] QString shownText() const;
    [[nodiscard]] QRgb shownColor() const;
    [[nodiscard]] const std::vector<QWidget*>& routeChips() const { return chips_; }
    [[nodiscard]] BoardPlaceButton* playButton() const { return play_; }
    [[nodiscard]] QWidget* cancelButton() const;

private:
    void refresh();
    QPointer<DraughtsBoardController> controller_;
    DraughtsVariant variant_;
    QString text_;
    bool emphasised_ = false;
    QWidget* lineRow_;
    GameLineText* line_;
    BoardPlaceButton* play_;
    QWidget* chooser_;
    GameLineText* caption_;
    QWidget* chipRow_;
    GameIconButton* cancel_;
    std::vector<QWidget*> chips_;
    DraughtsRoutes shownRoutes_;
};

// One route chip: its number on a disc of the route colour, "takes n", a border of the same colour.
class DraughtsRouteChip final : public QAbstractButton {
    Q_OBJECT
public:
    DraughtsRouteChip(int index, int taken, QString label, QString name, QWidget* parent = nullptr);
    [[nodiscard]] int index() const { return index_; }
    [[nodiscard]] QRgb color() const;
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int index_;
    QString label_;
};

// The (kings, men) of the colour on the board; taken markers count for nobody.
[[nodiscard]] DraughtsCount draughtsCountOn(const DraughtsBoard& board, int color);

// Men and kings of both sides, the viewer's from the left edge inwards and the other's from the right;
// the side to move in the strong ink and heavier; one label for screen readers.
class DraughtsMaterialBar final : public QWidget {
public:
    DraughtsMaterialBar(QWidget* parent = nullptr);
    void setPosition(DraughtsBoard board, int color, std::optional<int> toMove);
    [[nodiscard]] DraughtsCount countOf(int color) const;
    [[nodiscard]] bool emphasised(int color) const { return toMove_ == color; }
    [[nodiscard]] QSize sizeHint() const override { return QSize(240, 28); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    DraughtsBoard board_;
    int color_ = kWhite;
    std::optional<int> toMove_;
};

struct DraughtsLayoutParts {
    QWidget* topBar = nullptr;
    QWidget* board = nullptr;
    QWidget* topPlayer = nullptr;
    QWidget* bottomPlayer = nullptr;
    QWidget* material = nullptr;
    QWidget* status = nullptr;
    QWidget* actions = nullptr;
    QWidget* banner = nullptr; // may stay empty
    QWidget* tip = nullptr;    // may stay empty
};

// Wide (W > 1.15 H): the square board on the left and a right column of clamp(0.4 W, 300, 400) with the
// top bar, the opponent, banner, material, tip, a gap, status, the viewer and the actions. Narrow: top
// bar, banner, tip, a block W - 12 wide holding the opponent, the board, material and the viewer, then status
// and actions; the bars span the block, as on the other board games' pages, and the square board takes the
// height they leave up to the block's width.
class DraughtsLayout final : public QWidget {
public:
    DraughtsLayout(DraughtsLayoutParts parts, QWidget* parent = nullptr);
    [[nodiscard]] const DraughtsLayoutParts& parts() const { return parts_; }
    // Puts another banner or tip in place (the old one is deleted); none leaves the place empty.
    void setBanner(QWidget* banner);
    void setTip(QWidget* tip);
    [[nodiscard]] bool wide() const { return isWide(width(), height()); }

    [[nodiscard]] static bool isWide(double w, double h) { return w > 1.15 * h; }
    [[nodiscard]] static double sideColumn(double w);
    // The narrow board's side: the block's width, or the height the bars leave (`room`) where that is less.
    [[nodiscard]] static double boardSide(double w, double room);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    void arrange();
    DraughtsLayoutParts parts_;
};

} // namespace kavo::draughts
