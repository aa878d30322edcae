// The Chinese checkers rules sheet and its pictures.
#include "games/chinese_checkers/chinese_checkers_rules_sheet.h"

#include "games/chinese_checkers/chinese_checkers_strings.h"
#include "games/shell/board_ink.h"
#include "games/shell/board_rules_pages.h"
#include "games/shell/game_line_text.h"
#include "games/shell/game_sheet.h"
#include "games/shell/game_texts.h"
#include "verad/verad_glyphs.h"
#include "verad/verad_overlay_host.h"
#include "verad/verad_tokens.h"

#include <QFont>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

namespace kavo::chinese_checkers {
namespace {

// Builds the rules sheet from a list of page ids. ccRulesPages walks the ids, makes the title and
// body keys from each and asks ccRulesPicture for the image: a grid of small boards for "camps", a
// painted scene for "time" and a diagram from ccRulesDiagram for the others. The hop and chain
// diagrams take their targets and routes from ccReach, the shared move search, instead of listing
// them by hand. showCcRules puts the finished pages into a frame and opens it.
constexpr int kRed = 0;
constexpr int kYellow = 2;
constexpr int kGreen = 3;
constexpr int kBlue = 4;

// The common start of the large diagrams: just camps 0 and 3 are coloured, the pair that the goal
// and rank pages play between.
CcBoardDiagram ccRulesBase(bool dark)
{
    CcBoardDiagram d;
    d.rotation = 3;
    d.campColors = {0, std::nullopt, std::nullopt, 3, std::nullopt, std::nullopt};
    d.dark = dark;
    return d;
}

// Move search on a plain cell list, where a negative value is an empty hole and anything from 0 up
// is a marble's colour.
CcReach ccReachOn(const std::vector<int>& cells, int from)
{
    return ccReach([&cells](int h) { return cells[std::size_t(h)] >= 0; }, from);
}

} // namespace

// The order here is the order of the pages, and the position gives the number in the counter. The
// counter's total is written as 7 in ccRulesPicture, so a change of length has to be made there
// too.
const QStringList& ccRulesPageIds()
{
    // A constant list, built once.
    static const QStringList ids{QStringLiteral("goal"),  QStringLiteral("step"), QStringLiteral("hop"), QStringLiteral("chain"),
                                 QStringLiteral("camps"), QStringLiteral("rank"), QStringLiteral("time")};
    return ids;
}

// Fills the camps used by that many players and leaves the rest at -1. The camp's number doubles
// as the marble colour, so the holes of camp 3 hold 3.
std::vector<int> ccStartCells(int players)
{
    std::vector<int> cells(kCcCells, -1);
    for (const int camp : ccSeatCamps(players))
        for (const int h : CcGeo::instance().camps[std::size_t(camp)]) cells[std::size_t(h)] = camp;
    return cells;
}

// Sets up a small position and lets the move search find the longest route in it. The result
// carries the cells, the start, the reachable holes and that route; with nothing reachable the
// last two stay empty.
CcChainExample ccChainExample()
{
    CcChainExample example;
    example.cells.assign(kCcCells, -1);
    example.start = ccRulesCell(0, -3);
    example.cells[std::size_t(example.start)] = kRed;
    // Offsets and colour of the marbles to hop over. The first hop leads from (0, -3) over the
    // blue marble at (0, -2) to (0, -1). Moving one of them can shorten the chain, since the route
    // is searched anew.
    const int placed[6][3] = {{0, -2, kBlue}, {-1, 0, kYellow}, {-2, 2, kRed}, {-1, 3, kBlue}, {1, -3, kRed}, {2, -1, kYellow}};
    for (const auto& [dx, dy, colour] : placed) example.cells[std::size_t(ccRulesCell(dx, dy))] = colour;
    const CcReach reach = ccReachOn(example.cells, example.start);
    // Needed before front(), which must not be called on an empty list.
    if (reach.empty()) return example;
    const CcTarget* best = &reach.front();
    for (const CcTarget& target : reach) {
        example.reachable.insert(target.to);
        // Strictly longer, so among equal routes the first found is kept: lengths 1, 3, 3 give the
        // second entry.
        if (target.path.size() > best->path.size()) best = &target;
    }
    example.longest = best->path;
    return example;
}

// A whole start position for the "camps" grid. Unlike the large diagrams it colours all six camps
// and leaves it to activeCamps to tell which are in play.
CcBoardDiagram ccMiniDiagram(int players, bool dark)
{
    CcBoardDiagram d;
    d.cells = ccStartCells(players);
    d.rotation = 0;
    d.campColors = {0, 1, 2, 3, 4, 5};
    const auto& camps = ccSeatCamps(players);
    d.activeCamps = {camps.begin(), camps.end()};
    d.dark = dark;
    return d;
}

QString ccMiniCaption(const QWidget* context, int players)
{
    return ccText(context, QStringLiteral("players_n"), {{QStringLiteral("n"), players}}) + QStringLiteral(" · ") +
           ccText(context, QStringLiteral("layout_%1").arg(players));
}

// Gives the board for one page. Ids without a single board, such as "camps" and "time", return
// nothing, and ccRulesPicture deals with those two itself before asking.
std::optional<CcBoardDiagram> ccRulesDiagram(const QString& id, bool dark)
{
    CcBoardDiagram d = ccRulesBase(dark);
    const CcGeo& geo = CcGeo::instance();
    if (id == QLatin1String("goal")) {
        d.cells = ccStartCells(2);
        d.activeCamps = {0, 3};
        d.goalCamp = 3;
        return d;
    }
    if (id == QLatin1String("step")) {
        // Written by index, so the cells of a fresh diagram must already span the board, with
        // negative values for empty holes.
        d.cells[kCcCentre] = kRed;
        d.cells[std::size_t(ccRulesCell(1, -1))] = kBlue;
        for (int dir = 0; dir < 6; ++dir) {
            const int n = geo.neighbour(kCcCentre, dir);
            // A negative neighbour means the board ends there and must be ruled out before it is
            // used as an index. An occupied neighbour gets no mark.
            if (n >= 0 && d.cells[std::size_t(n)] < 0) d.marks.insert(n);
        }
        return d;
    }
    if (id == QLatin1String("hop")) {
        const int from = ccRulesCell(0, -1);
        d.cells[std::size_t(from)] = kRed;
        d.cells[kCcCentre] = kBlue;
        d.cells[std::size_t(ccRulesCell(-1, -1))] = kYellow;
        const CcReach reach = ccReachOn(d.cells, from);
        // The search also reports nearer and farther targets; the page explains a single hop, so
        // just those at distance 2 are marked.
        for (const CcTarget& target : reach)
            if (geo.dist(from, target.to) == 2) d.marks.insert(target.to);
        // ccPathTo gives null for a hole that can't be reached, and then no route is drawn.
        if (const std::vector<int>* path = ccPathTo(reach, ccRulesCell(0, 1))) d.routes.emplace_back(from, *path);
        return d;
    }
    if (id == QLatin1String("chain")) {
        const CcChainExample example = ccChainExample();
        d.cells = example.cells;
        d.routes.emplace_back(example.start, example.longest);
        d.marks = example.reachable;
        return d;
    }
    if (id == QLatin1String("rank")) {
        std::vector<int> camp = geo.camps[3];
        // Sorting by hole number first settles ties for the stable sort by distance from the tip
        // that follows, so the picture does not depend on how the camp is stored.
        std::stable_sort(camp.begin(), camp.end());
        std::stable_sort(camp.begin(), camp.end(),
                         [&geo](int a, int b) { return geo.toApex[3][std::size_t(a)] < geo.toApex[3][std::size_t(b)]; });
        // The two holes nearest the tip keep green marbles of the camp's own colour. That is the
        // tip and one of the two holes tied behind it. Red takes the other eight of ten, and two
        // more red marbles stand outside.
        for (std::size_t i = 0; i < camp.size(); ++i) d.cells[std::size_t(camp[i])] = i < 2 ? kGreen : kRed;
        d.cells[std::size_t(ccRulesCell(0, 2))] = kRed;
        d.cells[std::size_t(ccRulesCell(1, 1))] = kRed;
        d.activeCamps = {0, 3};
        d.goalCamp = 3;
        return d;
    }
    return std::nullopt;
}

CcTimePicture::CcTimePicture(bool dark, QRgb accent, QRgb ink, double width, QWidget* parent)
    : QWidget(parent), dark_(dark), accent_(accent), ink_(ink)
{
    // The height is 0.62 of the width, so a width of 300 gives 300 by 186.
    setFixedSize(int(std::lround(width)), int(std::lround(0.62 * width)));
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void CcTimePicture::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double w = width();
    const double h = height();
    // Nearly everything below is measured in this radius or in the widget's size, so the scene
    // scales as one.
    const double r = 0.32 * h;
    const QPointF c(0.28 * w, 0.5 * h);
    // The track and the time left.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(boardInkAt(ink_, 0.15), 0.14 * r));
    p.drawEllipse(c, r, r);
    p.setPen(QPen(QColor::fromRgba(accent_), 0.14 * r, Qt::SolidLine, Qt::RoundCap));
    const QRectF ring(c.x() - r, c.y() - r, 2 * r, 2 * r);
    // Qt counts arcs in sixteenths of a degree from three o'clock, anticlockwise. So 90 * 16
    // starts at the top, and the negative span of 0.78 of a circle, about 281 degrees, runs
    // clockwise.
    p.drawArc(ring, 90 * 16, -int(std::lround(0.78 * 360 * 16)));
    QFont font(this->font().family());
    // Qt wants a pixel size above zero, hence the lower limit for a tiny picture.
    font.setPixelSize(std::max(1, int(std::lround(0.55 * r))));
    font.setWeight(QFont::ExtraBold);
    p.setFont(font);
    p.setPen(QColor::fromRgba(ink_));
    p.drawText(ring, Qt::AlignCenter, QStringLiteral("30s"));
    // The arrow to the marble moved for the player.
    p.setPen(QPen(boardInkAt(ink_, 0.5), 3, Qt::SolidLine, Qt::RoundCap));
    const QPointF tip(0.56 * w, 0.5 * h);
    p.drawLine(QPointF(0.48 * w, 0.5 * h), tip);
    p.drawLine(tip, tip + QPointF(-7, -6));
    p.drawLine(tip, tip + QPointF(-7, 6));
    const QPointF m(0.74 * w, 0.5 * h);
    paintCcMarble(p, m, kRed, 0.72 * r, dark_);
    // The auto-play badge.
    const QPointF badge = m + QPointF(0.6 * r, 0.55 * r);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromRgba(accent_));
    p.drawEllipse(badge, 0.32 * r, 0.32 * r);
    const double glyph = 0.4 * r;
    p.save();
    // Moves to the glyph's top left corner before scaling, which centres it on the badge. The
    // outline is taken as 24 units wide, and the pen scales along: with r = 60 the glyph is 24
    // wide, the scale 1 and the stroke 2.4.
    p.translate(badge - QPointF(glyph / 2, glyph / 2));
    p.scale(glyph / 24, glyph / 24);
    p.setPen(QPen(Qt::white, 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(veradGlyphOutline(VeradGlyph::refresh));
    p.restore();
}

// Leaves 68 of the window for the surroundings, within limits: a window of 360 gives 292, one of
// 420 gives 330 and one of 250 gives 200.
double ccRulesPictureWidth(int windowWidth) { return std::clamp(double(windowWidth) - 68, 200.0, 330.0); }

RulesSheetOptions ccRulesOptions()
{
    RulesSheetOptions options;
    options.heightFactor = 0.84;
    options.minHeight = 480;
    options.maxHeight = 760;
    return options;
}

// The returned widget has no parent, so whoever takes the page takes it over. An id that matches
// no branch yields a picture with the counter alone.
QWidget* ccRulesPicture(QWidget* context, const QString& id, bool dark, double width)
{
    auto* picture = new QWidget;
    auto* column = new QVBoxLayout(picture);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    const int index = int(ccRulesPageIds().indexOf(id));
    QLabel* counter = gameSheetText(ccText(context, QStringLiteral("r_page"), {{QStringLiteral("i"), index + 1}, {QStringLiteral("n"), 7}}),
                                    13, 500, [](const VeradTokens& t) { return t.inkMuted; }, Qt::AlignRight | Qt::AlignVCenter,
                                    picture);
    counter->setObjectName(QStringLiteral("cc-rules-counter"));
    column->addWidget(counter);
    if (id == QLatin1String("camps")) {
        auto* grid = new QGridLayout;
        grid->setSpacing(8);
        const int players[4] = {2, 3, 4, 6};
        for (int i = 0; i < 4; ++i) {
            auto* cell = new QVBoxLayout;
            cell->setSpacing(4);
            // Two boards of 0.43 and the gap of 8 fit side by side: at 330 they take about 284 +
            // 8.
            cell->addWidget(new CcDiagramView(ccMiniDiagram(players[i], dark), 0.43 * width, picture), 0, Qt::AlignHCenter);
            // Read whole ("3 players · Every other point"): wrapped under its board when the column is narrow.
            QLabel* caption = gameSheetText(ccMiniCaption(context, players[i]), 12, 600, gameInk, Qt::AlignHCenter | Qt::AlignTop, picture);
            caption->setObjectName(QStringLiteral("cc-rules-caption"));
            caption->setFixedWidth(int((width - 8) / 2));
            cell->addWidget(caption, 0, Qt::AlignHCenter);
            // Fills row by row: the third entry, 4 players, has i = 2 and lands in row 1, column
            // 0.
            grid->addLayout(cell, i / 2, i % 2);
        }
        column->addLayout(grid);
        return picture;
    }
    if (id == QLatin1String("time")) {
        const VeradTokens& tokens = gameTokens(context);
        column->addWidget(new CcTimePicture(dark, tokens.accent, tokens.inkSecondary, width, picture), 0, Qt::AlignHCenter);
        return picture;
    }
    if (const auto diagram = ccRulesDiagram(id, dark)) {
        const double scale = id == QLatin1String("chain") ? 1.0 : 0.9;
        column->addWidget(new CcDiagramView(*diagram, scale * width, picture), 0, Qt::AlignHCenter);
    }
    return picture;
}

std::vector<RulesPage> ccRulesPages(QWidget* context)
{
    const QWidget* window = context != nullptr ? context->window() : nullptr;
    // Read once while the pages are built. Without a window 400 is assumed, which the limit turns
    // into 330.
    const double width = ccRulesPictureWidth(window != nullptr ? window->width() : 400);
    const bool dark = gameTokens(context).isDark();
    std::vector<RulesPage> pages;
    for (const QString& id : ccRulesPageIds())
        pages.push_back(RulesPage{ccText(context, QStringLiteral("r_") + id + QStringLiteral("_t")), ccRulesPicture(context, id, dark, width),
                                  ccText(context, QStringLiteral("r_") + id + QStringLiteral("_b"))});
    return pages;
}

QCoro::Task<void> showCcRules(QWidget* context)
{
    // The back button turns a page back through the frame once it exists.
    auto frame = std::make_shared<QPointer<RulesSheetFrame>>();
    RulesSheetOptions options = ccRulesOptions();
    // The callback must be part of the options before the frame is constructed, so it shares a
    // pointer that is filled in afterwards. That pointer clears itself when the frame is gone, and
    // on the first page the callback does nothing.
    options.onBack = [frame] {
        if (*frame && (*frame)->page() > 0) (*frame)->turnTo((*frame)->page() - 1);
    };
    auto* sheet = new RulesSheetFrame(context, ccRulesPages(context), std::move(options));
    *frame = sheet;
    auto task = VeradOverlayHost::of(context)->open(sheet);
    (void)co_await std::move(task);
}

} // namespace kavo::chinese_checkers
