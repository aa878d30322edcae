// The hall layout: columns, slots, art and the rows' heights from measured names and summary lines.
#include "games/hall/game_hall_layout.h"

#include "games/shell/game_catalog.h"
#include "games/shell/hall_texts.h"
#include "session/app_state.h"
#include "verad/verad_adaptive_layout.h"
#include "verad/verad_app_theme.h"
#include "verad/verad_theme_scope.h"
#include "verad/verad_view_scope.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <deque>
#include <list>

namespace kavo {
namespace {

// Counted over the tables of one cache together, not per table, so names and summaries share it.
constexpr std::size_t kTextHeightLimit = 600;
// Subtracted from a cell's width to get the width its texts wrap in: a 200 wide cell leaves 172.
constexpr double kSidePaddings = 28;

// Everything a height depends on besides the text: a layout looks its context up once per style and then
// each text by its own hash alone.
struct TextContext {
    // Sizes, scales and widths are compared exactly, so a content width that changes by a fraction
    // gets a table of its own and its texts are measured again.
    double size;
    int weight;
    QString family;
    double scale;
    double width;
    int direction;
    QString locale;
    friend bool operator==(const TextContext&, const TextContext&) = default;
};

TextContext contextOf(const GameHallTextStyle& style, double scale, Qt::LayoutDirection direction, const QString& locale,
                      double width)
{
    // A style without a family and one with an empty family give the same key.
    return TextContext{style.size, style.weight, style.family.value_or(QString()), scale, width, int(direction), locale};
}

GameHallTextStyle styleOf(const QWidget* context, VeradTextRole role, int weight)
{
    // Size and family come from the theme's role, while the weight is the caller's and replaces
    // the role's own.
    const VeradTextStyle& base = VeradThemeScope::of(context).textTheme[role];
    return GameHallTextStyle{base.size, weight, base.family};
}

} // namespace

struct GameHallTextHeights::Table {
    // The lookup key; style beside it is kept to build the font when a text has to be measured.
    TextContext context;
    GameHallTextStyle style;
    QHash<QString, double> heights;
};

struct GameHallTextHeights::Cache {
    std::list<Table> tables; // the latest used first; a table keeps its place in memory while it lives
    // One entry for each height held in the tables, so its length is the cache's size. The raw
    // pointers rely on std::list keeping its nodes in place, and a table may be erased only when
    // no entry names it.
    std::deque<std::pair<Table*, QString>> order; // oldest first
};

double GameHallTextHeights::Scope::height(const QString& text)
{
    Table* const table = table_;
    // A hit leaves the order alone: heights are dropped by when they were measured, not by when
    // they were last read.
    if (const auto found = table->heights.constFind(text); found != table->heights.constEnd()) return *found;
    const QFontMetricsF metrics(table->style.font(table->context.scale));
    const int flags = Qt::TextWordWrap | (table->context.direction == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft);
    // The width wraps the text and the huge height leaves room for every line. A width below 1 is
    // raised to 1.
    const double height = metrics.boundingRect(QRectF(0, 0, std::max(1.0, table->context.width), 1e6), flags, text).height();
    // Room is made before the insert, so the total never passes the limit. The oldest entry may
    // belong to another table or to this one; only its height goes, the table itself stays, which
    // keeps table_ valid.
    while (cache_->order.size() >= kTextHeightLimit) {
        auto& [oldest, oldText] = cache_->order.front();
        oldest->heights.remove(oldText);
        cache_->order.pop_front();
    }
    table->heights.insert(text, height);
    // Reached only after a miss, so a text is queued once per table.
    cache_->order.emplace_back(table, text);
    return height;
}

QFont GameHallTextStyle::font(double scale) const
{
    QFont font;
    if (family) font.setFamily(*family);
    // Rounded to whole pixels: size 14 at scale 1.3 is 18.2 and gives 18. At least 1, because Qt
    // refuses a pixel size of zero or less.
    font.setPixelSize(std::max(1, int(std::lround(size * scale))));
    font.setWeight(QFont::Weight(std::clamp(weight, 100, 900)));
    return font;
}

GameHallTextStyle gameCardNameStyle(const QWidget* context) { return styleOf(context, VeradTextRole::titleMedium, 600); }
GameHallTextStyle gameCardMetaStyle(const QWidget* context)
{
    GameHallTextStyle style = styleOf(context, VeradTextRole::bodySmall, 400);
    return style;
}

GameHallTextHeights::GameHallTextHeights() : cache_(std::make_unique<Cache>())
{
    // The receiver is the application, not this object, so Qt won't end the connection when this
    // object dies; the destructor has to, or the lambda would call a dead this.
    if (qGuiApp) fonts_ = QObject::connect(qGuiApp, &QGuiApplication::fontDatabaseChanged, qGuiApp, [this] { clear(); });
}

GameHallTextHeights::~GameHallTextHeights() { QObject::disconnect(fonts_); }

GameHallTextHeights::Scope GameHallTextHeights::in(const GameHallTextStyle& style, double scale,
                                                   Qt::LayoutDirection direction, const QString& locale, double width)
{
    std::list<Table>& tables = cache_->tables;
    const TextContext context = contextOf(style, scale, direction, locale, width);
    const auto found = std::find_if(tables.begin(), tables.end(), [&](const Table& t) { return t.context == context; });
    if (found != tables.end()) {
        // Splicing relinks the node without moving it, so pointers to the table in the order queue
        // stay good.
        tables.splice(tables.begin(), tables, found);
    } else {
        // Contexts whose every height was dropped go before a new one comes: no scope holds them now.
        tables.remove_if([](const Table& t) { return t.heights.isEmpty(); });
        tables.push_front(Table{context, style, {}});
    }
    return Scope(cache_.get(), &tables.front());
}

double GameHallTextHeights::height(const QString& text, const GameHallTextStyle& style, double scale,
                                   Qt::LayoutDirection direction, const QString& locale, double width)
{
    return in(style, scale, direction, locale, width).height(text);
}

int GameHallTextHeights::size() const { return int(cache_->order.size()); }

// Only looks: it neither measures nor moves a table to the front, unlike height().
bool GameHallTextHeights::contains(const QString& text, const GameHallTextStyle& style, double scale,
                                   Qt::LayoutDirection direction, const QString& locale, double width) const
{
    const TextContext context = contextOf(style, scale, direction, locale, width);
    return std::any_of(cache_->tables.cbegin(), cache_->tables.cend(),
                       [&](const Table& t) { return t.context == context && t.heights.contains(text); });
}

void GameHallTextHeights::clear()
{
    cache_->order.clear();
    cache_->tables.clear();
}

GameHallLayout GameHallLayout::measureWith(GameHallTextHeights& heights, const GameHallTextStyle& name, const GameHallTextStyle& meta, double scale,
                                           const QString& locale,
                                           const std::vector<std::pair<QString, QString>>& namesById,
                                           const std::vector<QString>& summaries, const QString& creatingText,
                                           const std::optional<VeradHinge>& hinge, double width, double left,
                                           double windowWidth)
{
    GameHallLayout layout;
    const double nameSize = name.size * scale;
    // A large name on narrow content forces one column: size 16 at scale 1.8 is 28.8, over 28, so
    // a 500 wide hall gets one.
    const int wish = nameSize > 28 && width < 600 ? 1 : veradGameHallColumns(width, windowWidth);
    layout.gridSlots = veradGridSlots(wish, hinge, left, wish == 1 ? 0 : 140, width);
    // The count comes from the slots actually made, not from the wish, and is at least 1.
    layout.columns = std::max(1, layout.gridSlots.count());
    const double cell = layout.gridSlots.cellWidth();
    const double textWidth = std::max(1.0, cell - kSidePaddings);
    // A cell of 200 gives 112; cells under about 157 stay at 88 and those over about 268 at 150.
    layout.artHeight = std::clamp(0.56 * cell, 88.0, 150.0);
    const auto direction = Qt::LeftToRight;
    // Finish with this scope before in() is called for the names, since that call may drop tables.
    GameHallTextHeights::Scope metaHeights = heights.in(meta, scale, direction, locale, textWidth);
    // Every card reserves the tallest of the summaries and the creating text, so either fits in
    // the same space.
    double summary = metaHeights.height(creatingText);
    for (const QString& line : summaries)
        summary = std::max(summary, metaHeights.height(line));
    GameHallTextHeights::Scope nameHeights = heights.in(name, scale, direction, locale, textWidth);
    double tallest = 0;
    for (const auto& [id, text] : namesById) {
        const double h = nameHeights.height(text);
        layout.nameHeights.insert(id, h);
        tallest = std::max(tallest, h);
    }
    // Everything in a card but its name. With art 112 and a summary of 16 it is 22 + 112 + 2 + 16
    // + 1 = 153.
    layout.fixedHeight = 22 + layout.artHeight + 2 + summary + 1;
    // One height that fits any card, from the tallest name of all; rowHeights() gives the tighter
    // height per row. Without games it is the fixed part alone.
    layout.tileHeight = std::ceil(tallest + layout.fixedHeight);
    return layout;
}

GameHallLayout GameHallLayout::measure(GameHallTextHeights& heights, const QWidget* context, const AppState& state,
                                       const std::vector<std::shared_ptr<const Json>>& games,
                                       const std::optional<VeradHinge>& hinge, double width, double left)
{
    std::vector<std::pair<QString, QString>> names;
    std::vector<QString> summaries;
    names.reserve(games.size());
    summaries.reserve(games.size());
    for (const auto& game : games) {
        names.emplace_back(jsonString(game->value("id", Json())).value_or(QString()), communityGameName(state, *game));
        summaries.push_back(veradGameMeta(state, *game));
    }
    // Without a widget to ask, the content's width stands in for the window's.
    const double windowWidth = context && context->window() ? context->window()->width() : width;
    return measureWith(heights, gameCardNameStyle(context), gameCardMetaStyle(context), VeradViewScope::textScaleOf(context),
                       context ? context->locale().name() : QString(), names, summaries,
                       veradGameText(state, QStringLiteral("creating")), hinge, width, left, windowWidth);
}

// With two columns, a fixed part of 153 and names of 24, 48 and 24, the rows are 201 and 177. An
// id that wasn't measured counts as 0, and no ids give no rows.
std::vector<double> GameHallLayout::rowHeights(const std::vector<QString>& ids) const
{
    std::vector<double> rows;
    // At least 1, or the loop below would never advance.
    const std::size_t step = std::size_t(std::max(1, columns));
    for (std::size_t start = 0; start < ids.size(); start += step) {
        double tallest = 0;
        // The bound stops at the end of ids, so a last row that is only partly filled works too.
        for (std::size_t i = start; i < std::min(ids.size(), start + step); ++i)
            tallest = std::max(tallest, nameHeights.value(ids[i], 0));
        rows.push_back(std::ceil(tallest + fixedHeight));
    }
    return rows;
}

} // namespace kavo
