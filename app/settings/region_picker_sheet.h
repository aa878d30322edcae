// The choosers of the personal details: a bottom sheet listing options (the ages 1..120, the countries,
// a country's cities) with, for the regions, a search field. Esc or a click outside closes it with
// nothing; the arrows move in the list and Enter chooses the current row.
#pragma once

#include "base/async.h"
#include "profile/region_catalog.h"
#include "session/screen_context.h"
#include "verad/verad_overlay_host.h"

#include <QString>

#include <optional>
#include <vector>

class QLabel;
class QListWidget;
class QStackedWidget;

namespace kavo {

class VeradTextField;

struct RegionOption {
    QString value;  // what the sheet answers
    QString label;  // what its row shows
    QString search; // lower-cased text a query is looked for in
};

using RegionOptions = std::vector<RegionOption>;

class RegionPickerSheet final : public VeradOverlay {
    Q_OBJECT
public:
    static constexpr int kMaxRows = 200;

    struct Setup {
        QString title;
        QString hint;      // empty: no search field
        QString emptyText; // shown when nothing matches, and when the options could not be had
        QString keyPrefix;
        double heightShare = 0; // 0: the window minus 32, within 220..560; else this share of it, up to 520
        std::optional<QString> current; // the row shown and selected first
    };

    // The sheet takes the pending options; their failure shows the empty text.
    RegionPickerSheet(QWidget* context, Clock& clock, Setup setup, QCoro::Task<RegionOptions> options);

    // The rows shown now (their values), in order.
    [[nodiscard]] QStringList shownValues() const;
    [[nodiscard]] bool loading() const;
    [[nodiscard]] bool showsEmptyText() const;
    [[nodiscard]] QListWidget* list() const { return list_; }
    [[nodiscard]] VeradTextField* searchField() const { return search_; }
    void setQuery(const QString& text);
    // Closes with the row's value.
    void choose(int row);

    [[nodiscard]] QRect panelRect() const override;
    void layoutPanel() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void arrived(RegionOptions options);
    void failed();
    void refill();

    Setup setup_;
    std::optional<RegionOptions> options_;
    bool failed_ = false;
    QString query_;
    QWidget* panel_;
    VeradTextField* search_ = nullptr;
    QStackedWidget* area_;
    QListWidget* list_;
    QLabel* empty_;
};

// 1..120 or none.
QCoro::Task<std::optional<int>> chooseProfileAge(QWidget* context, ScreenContext screen, std::optional<int> current);
QCoro::Task<std::optional<RegionCountry>> chooseProfileCountry(QWidget* context, ScreenContext screen);
// A city name of the country or none.
QCoro::Task<std::optional<QString>> chooseProfileCity(QWidget* context, ScreenContext screen, QString code);

} // namespace kavo
