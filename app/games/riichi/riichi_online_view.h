// The online riichi screen: the top bar with the hand's name and the auto-play switch, and the table from
// the room state (rivers, calls, hands, chips, the centre panel, the own hand or a spectator's backs, the
// action area, the prompt, the auto-play banner, the toast and the effects); the unavailable page with its
// back button when the position cannot be shown. Keys: Enter discards the selected tile, R arms riichi,
// C, P and K press chi, pon and kan, T tsumo, O ron, S skip or pass, N the next hand.
#pragma once

#include "games/riichi/riichi_online_state.h"

#include <QPointer>
#include <QRgb>

namespace kavo {
class GameCoachTip;
class GameRulesSheets;
}

#include <map>
#include <vector>

namespace kavo::riichi {

class RiichiTableLayout;
struct RiichiTableGeometry;
class RiichiTilePainter;
class RiichiEntrances;

struct RiichiOnlineServices {
    GameFeedback* feedback = nullptr;
    Clock* clock = nullptr;
    RiichiPrefs::StoreOpener store; // the table's preferences and the coaching tip; empty: the defaults
    const GameRulesSheets* rules = nullptr; // looked up when opened: the sheet may come later
};

class RiichiOnlineView final : public GameOnlineView {
    Q_OBJECT
public:
    RiichiOnlineView(const GameOnlineContract& contract, RiichiOnlineServices services, QWidget* parent = nullptr);
    ~RiichiOnlineView() override;

    void setContract(const GameOnlineContract& contract) override;
    [[nodiscard]] RiichiOnlineViewState& state() const { return *state_; }
    [[nodiscard]] RiichiTableLayout* table() const { return table_; }
    [[nodiscard]] QString subtitle() const;
    // The keyed control of the current build ("riichi-pon", "riichi-back", ...), or none.
    [[nodiscard]] QWidget* keyed(const QString& key) const;
    // The status line of the action area; empty without one.
    [[nodiscard]] QString status() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuild();
    // The table's arrangement for the view's size (the top bar taken off).
    [[nodiscard]] RiichiTableGeometry tableGeometry() const;
    [[nodiscard]] QWidget* build();
    [[nodiscard]] QWidget* unavailablePage();
    [[nodiscard]] QWidget* actions(double room);
    [[nodiscard]] QWidget* actionRows(const std::vector<QWidget*>& items, double room);
    [[nodiscard]] QWidget* waitsChip(const std::vector<RiichiWait>& waits, bool furiten);
    [[nodiscard]] QWidget* furitenTag();
    [[nodiscard]] QWidget* option(const RiichiChoice& choice);
    [[nodiscard]] QWidget* chip(int position);
    // A filled action button; its text is white on the coloured fills and dark on the amber and the default.
    [[nodiscard]] QWidget* button(const QString& label, const QString& key, std::function<void()> onPressed, QRgb fill);
    [[nodiscard]] QString roundName() const;
    void tapTile(int index);
    void showResult();
    void openRules();
    void openSettings();
    [[nodiscard]] QWidget* hintPanel(const std::vector<std::string>& held, const std::optional<std::string>& drawn);
    [[nodiscard]] QWidget* callPrompt();
    [[nodiscard]] QWidget* banner();
    QCoro::Task<void> runResult();

    RiichiOnlineServices services_;
    RiichiOnlineViewState* state_;
    std::unique_ptr<RiichiTilePainter> tiles_;
    std::unique_ptr<RiichiEntrances> entrances_;
    QWidget* content_ = nullptr;
    std::vector<QPointer<QWidget>> retired_; // builds waiting for their deferred deletion
    RiichiTableLayout* table_ = nullptr;
    QString status_;
    std::map<QString, QPointer<QWidget>> keyed_;
    QPointer<GameCoachTip> tip_;
    double actionRoom_ = 0; // the width the action row was laid out for
    LifeGuard life_;
};

void registerRiichiOnlineView(GameOnlineViews& views, RiichiOnlineServices services);

} // namespace kavo::riichi
