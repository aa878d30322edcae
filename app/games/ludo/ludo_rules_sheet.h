// The ludo rules: a paged book per rule set ("flight" seven pages, "ludo" five) under a tab strip that
// switches the set, each page a title, a diagram on a cut-out of the real board and a paragraph.
#pragma once

#include "games/ludo/ludo_scene.h"

#include <QAbstractButton>
#include <QCoro/QCoroTask>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kavo {
class GameRulesSheets;
class VeradAnimation;
} // namespace kavo

namespace kavo::ludo {

// The page ids of a rule set, in order; any set other than "ludo" is "flight".
[[nodiscard]] const std::vector<std::string>& ludoRulesPages(const std::string& rule);
// "goal_t" for "lgoal", else the id followed by "_t".
[[nodiscard]] QString ludoRulesTitleKey(const std::string& page);

struct LudoArtPiece {
    int colour = 0;
    int piece = 0;
    int progress = -1;
    double opacity = 1.0;
};
struct LudoArtRoute {
    std::vector<int> cells;
    int colour = 0;
    std::string style; // "path", "arc", "line" or "dots"
    int from = 0;
};
struct LudoArtMark {
    std::string kind; // "cross", "burst", "check" or "shield"
    int row = 0;
    int col = 0;
};
struct LudoArt {
    QRectF window; // in cells: left, top, width, height
    std::vector<LudoArtPiece> pieces;
    std::vector<LudoArtRoute> routes;
    std::vector<LudoArtMark> marks;
    std::optional<int> die;
};

// The diagram of a page.
[[nodiscard]] LudoArt ludoRuleArtOf(const std::string& page, const std::string& rule);
// Where a piece stands: the board cell of ludoPos.
[[nodiscard]] LudoCell ludoArtCellOf(int colour, int progress, int piece = 0);

// The six die faces the diagrams show, shared by every diagram of one sheet and never changed.
class LudoRuleDice final {
public:
    LudoRuleDice();
    [[nodiscard]] LudoDieNotifier* face(int value) const;

private:
    std::array<std::unique_ptr<LudoDieNotifier>, 6> faces_;
};

// One page's diagram: at most 420 wide, the window's aspect, clipped at radius 18, the die of the page
// in the corner; the "time" page shows the clock picture instead.
class LudoRuleArt final : public QWidget {
    Q_OBJECT
public:
    LudoRuleArt(std::string page, std::string rule, const LudoRuleDice& dice, QWidget* parent = nullptr);

    [[nodiscard]] const LudoArt& art() const { return art_; }
    [[nodiscard]] bool hasDie() const { return die_ != nullptr; }
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override;
    // The centre and scale each piece is drawn at, in cells of the board, in list order.
    [[nodiscard]] std::vector<std::pair<QPointF, double>> placements() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void paintTime(QPainter& painter);

    std::string page_;
    std::string rule_;
    LudoArt art_;
    QWidget* die_ = nullptr;
    QWidget* timeRow_ = nullptr;
};

// The two tabs above the pager; the shown set's tab on the surface colour, changing over 100 ms.
class LudoRulesTab final : public QAbstractButton {
    Q_OBJECT
public:
    LudoRulesTab(std::string rule, QString label, bool chosen, QWidget* parent = nullptr);
    void setChosen(bool chosen);
    [[nodiscard]] const std::string& rule() const { return rule_; }
    [[nodiscard]] QSize sizeHint() const override { return {150, 36}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::string rule_;
    VeradAnimation* chosen_;
};

// Opens on the first page of "ludo" when asked for it, else of "flight"; completes when closed.
QCoro::Task<void> showLudoRules(QWidget* context, std::optional<QString> rule = std::nullopt);

void registerLudoRules(GameRulesSheets& sheets);

} // namespace kavo::ludo
