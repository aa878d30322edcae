// The draughts rules sheet: eight pages (goal, move, capture, chain, choice, king, draw, tips) for one
// variant, each with its diagrams computed by the variant's own move generator for White to move, so a
// diagram never shows a move the game would refuse; a row of variant chips above the pager switches the
// sheet to another variant on the same page.
#pragma once

#include "games/draughts/draughts_diagram_painter.h"
#include "games/shell/rules_sheet_frame.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>
#include <QWidget>

class QScrollArea;

#include <functional>
#include <map>
#include <utility>
#include <vector>

namespace kavo::draughts {


// The page keys in page order.
[[nodiscard]] const QStringList& draughtsRulePageKeys();
// Page key -> its diagrams (two for "king", one for every other page).
[[nodiscard]] std::map<QString, std::vector<DraughtsRuleDiagram>> draughtsRuleDiagrams(DraughtsVariant variant);
// The (title, body) of a page, assembled from the variant's rules record.
[[nodiscard]] std::pair<QString, QString> draughtsRulePageText(const QWidget* context, DraughtsVariant variant,
                                                               const QString& key);

// The card: 0.86 of the window's height within 480..760.
[[nodiscard]] RulesSheetOptions draughtsRulesOptions();
// The single diagram's width for a window that wide: width - 68 within 200..330.
[[nodiscard]] double draughtsDiagramWidth(int windowWidth);
[[nodiscard]] std::vector<RulesPage> draughtsRulesPages(QWidget* context, DraughtsVariant variant);

// The chips above the pager, one per variant ("<name> · n×n"), keyed "draughts-rules-<name>"; a tap, the
// chosen chip's too, tells the variant.
class DraughtsRulesChips final : public QWidget {
    Q_OBJECT
public:
    DraughtsRulesChips(DraughtsVariant shown, QWidget* parent = nullptr);
    void choose(DraughtsVariant variant);
    [[nodiscard]] DraughtsVariant shown() const { return shown_; }

signals:
    void chosen(DraughtsVariant variant);

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void reveal();
    DraughtsVariant shown_;
    QScrollArea* scroll_;
    std::vector<QWidget*> chips_;
};

QCoro::Task<void> showDraughtsRules(QWidget* context, DraughtsVariant variant);

} // namespace kavo::draughts
