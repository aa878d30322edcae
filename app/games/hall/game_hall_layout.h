// The hall's grid measurement: columns from the window, art from the cell, and every row exactly as tall
// as the longest game name in it needs, with one cache of text heights for the whole run.
#pragma once

#include "base/json.h"
#include "verad/verad_grid_slots.h"

#include <QFont>
#include <QHash>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

class QWidget;

namespace kavo {

class AppState;

// A card text style: the font and the colour role's place is the card's; here only what measures.
struct GameHallTextStyle {
    double size = 16;
    int weight = 400;
    std::optional<QString> family;
    [[nodiscard]] QFont font(double scale = 1) const;
    friend bool operator==(const GameHallTextStyle&, const GameHallTextStyle&) = default;
};

// The game card's two styles: the name (title-medium size, weight 600) and the summary (body-small).
[[nodiscard]] GameHallTextStyle gameCardNameStyle(const QWidget* context);
[[nodiscard]] GameHallTextStyle gameCardMetaStyle(const QWidget* context);

// The heights of the texts one hall has measured: 600 at most, the oldest dropped first, and none once the
// installed fonts change. The hall page keeps one.
class GameHallTextHeights final {
    struct Cache;
    struct Table;

public:
    // The heights of one style, scale, direction, locale and width: found once, then each text by its own
    // hash. Valid until the next in() or clear().
    class Scope final {
    public:
        [[nodiscard]] double height(const QString& text);

    private:
        friend class GameHallTextHeights;
        Scope(Cache* cache, Table* table) : cache_(cache), table_(table) {}
        Cache* cache_;
        Table* table_;
    };

    GameHallTextHeights();
    ~GameHallTextHeights();
    GameHallTextHeights(const GameHallTextHeights&) = delete;
    GameHallTextHeights& operator=(const GameHallTextHeights&) = delete;

    // The height of the text laid out in the style at most width wide, kept or measured.
    [[nodiscard]] double height(const QString& text, const GameHallTextStyle& style, double scale,
                                Qt::LayoutDirection direction, const QString& locale, double width);
    [[nodiscard]] Scope in(const GameHallTextStyle& style, double scale, Qt::LayoutDirection direction, const QString& locale,
                           double width);
    [[nodiscard]] int size() const;
    // Whether the height of the text as it was measured is kept.
    [[nodiscard]] bool contains(const QString& text, const GameHallTextStyle& style, double scale,
                                Qt::LayoutDirection direction, const QString& locale, double width) const;
    void clear();

private:
    std::unique_ptr<Cache> cache_;
    QMetaObject::Connection fonts_;
};

struct GameHallLayout {
    int columns = 1;
    double artHeight = 88;
    double tileHeight = 0;
    VeradGridSlots gridSlots{{0}, 0};
    QHash<QString, double> nameHeights;
    double fixedHeight = 0;

    // games are catalogue entries as the hall shows them; width is the content's, left its edge in the
    // window; scale is the text scale, windowWidth the window's.
    [[nodiscard]] static GameHallLayout measure(GameHallTextHeights& heights, const QWidget* context, const AppState& state,
                                                const std::vector<std::shared_ptr<const Json>>& games,
                                                const std::optional<VeradHinge>& hinge, double width, double left);
    // The same from plain values, for tests and the bench.
    [[nodiscard]] static GameHallLayout measureWith(GameHallTextHeights& heights, const GameHallTextStyle& name,
                                                    const GameHallTextStyle& meta,
                                                    double scale, const QString& locale,
                                                    const std::vector<std::pair<QString, QString>>& namesById,
                                                    const std::vector<QString>& summaries, const QString& creatingText,
                                                    const std::optional<VeradHinge>& hinge, double width, double left,
                                                    double windowWidth);
    // One height per run of columns ids, in the order given.
    [[nodiscard]] std::vector<double> rowHeights(const std::vector<QString>& ids) const;
};


} // namespace kavo
