// The Chinese checkers status line, page frame, layout icon, board area, refusal texts and settings sheet.
#include "games/chinese_checkers/chinese_checkers_page_controls.h"

#include "games/chinese_checkers/chinese_checkers_local_game.h"
#include "games/chinese_checkers/chinese_checkers_strings.h"
#include "games/shell/board_status_line.h"
#include "games/shell/game_bars.h"
#include "games/shell/game_line_text.h"
#include "games/shell/game_sheets.h"
#include "games/shell/game_texts.h"
#include "verad/verad_color.h"
#include "verad/verad_scope.h"
#include "verad/verad_scroll_content.h"
#include "verad/verad_text_fit.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QTextLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace kavo::chinese_checkers {
namespace {

// The board filling its area; the toast stands on the page, kept off the board a player must see (above or
// below it where the page has room, else beside it), as on the other board games' pages.
class CcBoardArea final : public QWidget {
public:
    // The board's parent becomes this area, while the toast is built on the page, so the toast
    // isn't confined to the area's rectangle.
    CcBoardArea(CcBoardView* board, CcToastController* toast, QWidget* page)
        : board_(board), toast_(new BoardToast(toast, page))
    {
        setObjectName(QStringLiteral("cc-board-area"));
        board_->setParent(this);
        // Giving focus to the area passes it on to the board, which is the widget that needs it.
        setFocusProxy(board_);
        toast_->keepOff(board_);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }
    [[nodiscard]] QSize sizeHint() const override { return board_->sizeHint(); }

protected:
    // No layout holds the board, so this is what keeps it the size of the area; without it the
    // board would stay at its old geometry.
    void resizeEvent(QResizeEvent*) override { board_->setGeometry(rect()); }

private:
    CcBoardView* board_;
    BoardToast* toast_;
};

// The scrolling column of the wide panel: as tall as its seats, shrinking when the panel is short.
class CcSeatsScroll final : public QScrollArea {
public:
    CcSeatsScroll(QWidget* seats, QWidget* parent) : QScrollArea(parent)
    {
        setFrameShape(QFrame::NoFrame);
        setWidgetResizable(true);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // Maximum makes the size hint an upper limit: the scroll area never grows taller than its
        // seats, and the zero minimum below lets it shrink as far as the panel needs.
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
        veradSetSeeThroughWidget(this, seats);
        // The filter lets this area hear when the seats' own layout asks for a new size; see
        // eventFilter.
        seats->installEventFilter(this);
    }
    [[nodiscard]] QSize sizeHint() const override
    {
        return widget() != nullptr ? QSize(widget()->sizeHint().width(), widget()->sizeHint().height()) : QSize();
    }
    // A zero minimum overrides the one a scroll area would normally claim, so a short panel
    // squeezes the seats rather than the bars around them.
    [[nodiscard]] QSize minimumSizeHint() const override { return {0, 0}; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A layout request inside the seats stops at the scroll area, so it is passed on here as a
        // change of this widget's own size hint. Without it the column would keep the old height
        // after seats grow or shrink. The event still goes to the base class, which handles it as
        // usual.
        if (watched == widget() && event->type() == QEvent::LayoutRequest) updateGeometry();
        return QScrollArea::eventFilter(watched, event);
    }
};

} // namespace

CcTwoLineText::CcTwoLineText(QWidget* parent) : QWidget(parent)
{
    // Ignored across: the length of the text never widens the row, and the label takes whatever
    // width is left.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    veradWatchScopes(this);
}

// Keeps the text and colour choice and repaints only on a real change, so callers may set the same
// values again at no cost. Wrapping isn't stored; paintEvent works it out for the current width
// each time.
void CcTwoLineText::set(const QString& text, bool accent)
{
    if (text == text_ && accent == accent_) return;
    text_ = text;
    accent_ = accent;
    update();
}

QRgb CcTwoLineText::color() const
{
    const VeradTokens& t = gameTokens(this);
    return accent_ ? t.accent : t.inkSecondary;
}

void CcTwoLineText::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QFont font = veradPlainFont(14, 600);
    const QFontMetricsF metrics(font);
    painter.setFont(font);
    painter.setPen(QColor::fromRgba(color()));
    // Wrapped at words into at most two lines; the second ends in an ellipsis when the text goes on.
    QTextLayout layout(text_, font);
    layout.beginLayout();
    std::vector<QString> lines;
    // The loop stops at two lines, or sooner when createLine finds no text left. Line creation has
    // to stay between beginLayout and endLayout.
    while (lines.size() < 2) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(width());
        const QString rest = text_.mid(line.textStart());
        // The first line is cut where the wrap ended and loses its trailing space. The second
        // takes all the remaining text, not just its own wrapped words; otherwise elidedText would
        // see a piece that fits and add no ellipsis.
        lines.push_back(lines.size() == 1 ? metrics.elidedText(rest, Qt::ElideRight, width()) : text_.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    const double lineHeight = metrics.height();
    // Centres the block of lines vertically: with a height of 44 and lines of 18, two lines start
    // at 4 and a single one at 13.
    double y = (height() - lineHeight * double(lines.size())) / 2;
    for (const QString& line : lines) {
        painter.drawText(QRectF(0, y, width(), lineHeight), Qt::AlignLeft | Qt::AlignVCenter, line);
        y += lineHeight;
    }
}

QWidget* ccBoardArea(CcBoardView* board, CcToastController* toast, QWidget* page)
{
    return new CcBoardArea(board, toast, page);
}

// Turns a refused tap into its text. Four refusals have a title alone; badTarget leaves the switch
// and gets a body and a glyph too, and that final return also covers a value no case names.
BoardRejectionText ccRejectionText(const QWidget* context, CcTapRejection rejection)
{
    switch (rejection) {
    case CcTapRejection::notYourTurn: return {ccText(context, QStringLiteral("not_your_turn")), std::nullopt};
    case CcTapRejection::notYours: return {ccText(context, QStringLiteral("not_yours")), std::nullopt};
    case CcTapRejection::pickPiece: return {ccText(context, QStringLiteral("pick_piece")), std::nullopt};
    case CcTapRejection::cannotMove: return {ccText(context, QStringLiteral("cannot_move")), std::nullopt};
    case CcTapRejection::badTarget: break;
    }
    return {ccText(context, QStringLiteral("bad_target")), ccText(context, QStringLiteral("bad_target_body")), VeradGlyph::block};
}

// The text sits on the left and the cancel and play buttons in a group on the right, so refresh
// can show or hide both buttons at once. The controller may be null; the line then shows only its
// own text.
CcStatusLine::CcStatusLine(QString text, CcBoardController* controller, bool active, QWidget* parent)
    : QWidget(parent), controller_(controller), text_(std::move(text)), active_(active),
      line_(new CcTwoLineText(this)), preview_(new QWidget(this))
{
    setObjectName(QStringLiteral("cc-status"));
    setFixedHeight(kHeight);
    preview_->setObjectName(QStringLiteral("preview"));
    auto* group = new QHBoxLayout(preview_);
    group->setContentsMargins(0, 0, 0, 0);
    group->setSpacing(6);
    // The button callbacks hold a guarded pointer, so a click after the controller is destroyed
    // does nothing.
    const QPointer<CcBoardController> held(controller);
    cancel_ = new GameIconButton(VeradGlyph::close, gameText(this, QStringLiteral("cancel")), gameInkSecondary, [held] {
        if (held) held->cancel();
    });
    cancel_->setObjectName(QStringLiteral("cc-cancel"));
    group->addWidget(cancel_);
    play_ = new BoardPlaceButton(ccText(this, QStringLiteral("play_move")), preview_);
    play_->setObjectName(QStringLiteral("cc-play"));
    connect(play_, &QAbstractButton::clicked, this, [held] {
        if (held) held->confirm();
    });
    group->addWidget(play_);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 0, 10, 0);
    row->setSpacing(8);
    row->addWidget(line_, 1);
    row->addWidget(preview_);
    if (controller_ != nullptr) connect(controller_, &CcBoardController::changed, this, &CcStatusLine::refresh);
    veradWatchScopes(this, [this] { refresh(); });
    // The first refresh puts the initial text in place and settles whether the buttons show,
    // before any change signal arrives.
    refresh();
}

// Text set during a preview is stored but not seen: refresh keeps the preview wording until the
// preview ends, then falls back to this text.
void CcStatusLine::set(const QString& text, bool active)
{
    if (text == text_ && active == active_) return;
    text_ = text;
    active_ = active;
    refresh();
}

// Both conditions count: a preview with an empty path isn't treated as one, so the line never
// announces a move of zero hops.
bool CcStatusLine::previewing() const { return controller_ && controller_->preview() && !controller_->path().empty(); }

QString CcStatusLine::shownText() const { return line_->text(); }

void CcStatusLine::refresh()
{
    const bool shown = previewing();
    // The path is read only once previewing() has confirmed the controller. A path of three
    // entries passes n = 3 to the hops text, followed by the dot and the tap-again hint.
    const QString text = shown ? ccText(this, QStringLiteral("hops_n"), {GameTextArg(QStringLiteral("n"), int(controller_->path().size()))}) +
                                     QStringLiteral(" · ") + ccText(this, QStringLiteral("tap_again"))
                               : text_;
    // A preview is always drawn in the accent colour, even if the line was set as inactive.
    line_->set(text, shown || active_);
    setAccessibleName(line_->text());
    preview_->setVisible(shown);
    play_->setShown(shown);
}

CcLayout::CcLayout(QWidget* parent) : QWidget(parent) { veradWatchScopes(this); }

// Two fifths of the frame, held between 320 and 420: a width of 1000 gives 400, 700 would give 280
// and is raised to 320, and 1200 would give 480 and is cut to 420.
int CcLayout::panelWidth(int width) { return std::clamp(int(std::round(0.4 * width)), 320, 420); }

// Takes the parts and lays them out at once. Banner and tip may be null, but board, own bar,
// status and actions are added without a check. Seats come as a function, not a widget, because
// arrange builds them anew for each form.
void CcLayout::setParts(QWidget* top, QWidget* board, QWidget* me, QWidget* status, QWidget* actions, Seats seats,
                        QWidget* banner, QWidget* tip)
{
    top_ = top;
    board_ = board;
    me_ = me;
    status_ = status;
    actions_ = actions;
    seats_ = std::move(seats);
    banner_ = banner;
    tip_ = tip;
    for (QWidget* part : {top_, board_, me_, status_, actions_, banner_, tip_}) {
        if (part != nullptr) part->setParent(this);
    }
    built_ = false;
    arrange();
}

void CcLayout::resizeEvent(QResizeEvent*)
{
    // The layout is rebuilt only when the size crosses between the narrow and wide forms; other
    // resizes leave the parts where they are.
    if (built_ && wideFor(size()) != wide_) {
        built_ = false;
        arrange();
    } else if (panel_ != nullptr) {
        // Still wide: the side panel follows the frame's width, so the title gets the room it is given.
        panel_->setFixedWidth(panelWidth(width()));
    }
}

void CcLayout::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgba(gameTokens(this).canvas));
}

// Builds the narrow or wide form from the stored parts. It does nothing when already built or
// while there is no top part, so a caller that wants a rebuild must clear built_ first.
void CcLayout::arrange()
{
    if (built_ || top_ == nullptr) return;
    built_ = true;
    wide_ = wideFor(size());
    // A widget can hold only one layout, so the old one goes before a new one is made; deleting it
    // doesn't delete the widgets it placed.
    delete layout();
    // In the wide form most parts are children of the side panel. They must return to the frame
    // before the panel is deleted below, or they would be destroyed with it.
    for (QWidget* part : {top_, board_, me_, status_, actions_, banner_, tip_}) {
        if (part != nullptr) part->setParent(this);
    }
    delete seatsView_;
    // The seats view lasts only until the next arrange, so a pointer to it or to its children must
    // not be kept across a change of form.
    seatsView_ = seats_ ? seats_(wide_) : nullptr;
    delete panel_;
    panel_ = nullptr;
    // The scroll area was a child of the panel and has gone with it, so its pointer is cleared
    // too.
    scroll_ = nullptr;
    if (wide_) {
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        row->addWidget(board_, 1);
        panel_ = new QWidget(this);
        panel_->setFixedWidth(panelWidth(width()));
        auto* column = new QVBoxLayout(panel_);
        column->setContentsMargins(12, 8, 12, 8);
        column->setSpacing(8);
        column->addWidget(top_);
        if (banner_ != nullptr) column->addWidget(banner_);
        if (seatsView_ != nullptr) {
            scroll_ = new CcSeatsScroll(seatsView_, panel_);
            column->addWidget(scroll_, 0);
        }
        if (tip_ != nullptr) column->addWidget(tip_);
        // The stretch takes the spare height, keeping status, own bar and actions at the bottom of
        // the panel.
        column->addStretch(1);
        column->addWidget(status_);
        column->addWidget(me_);
        column->addWidget(actions_);
        row->addWidget(panel_);
    } else {
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(10, 6, 10, 6);
        column->setSpacing(6);
        column->addWidget(top_);
        if (banner_ != nullptr) column->addWidget(banner_);
        if (tip_ != nullptr) column->addWidget(tip_);
        if (seatsView_ != nullptr) {
            seatsView_->setParent(this);
            column->addWidget(seatsView_);
        }
        column->addWidget(board_, 1);
        column->addWidget(me_);
        column->addWidget(status_);
        column->addWidget(actions_);
    }
    // Changing a widget's parent hides it, so the parts are shown again here, once they have their
    // places.
    for (QWidget* part : {top_, board_, me_, status_, actions_, banner_, tip_, seatsView_, panel_}) {
        if (part != nullptr) part->show();
    }
}

// Draws a six-pointed star with the camps used by this number of players in strong colour with a
// marble, and the others faint. All sizes follow the shorter side of the box, so the icon scales.
void paintCcLayoutIcon(QPainter& painter, const QRectF& box, int players, bool dark)
{
    const std::vector<int>& used = ccSeatCamps(players);
    const QPointF c = box.center();
    const double R = 0.46 * std::min(box.width(), box.height());
    // In a star made of two equal triangles the inner corners lie at about 0.577 of the outer
    // radius; 0.58 keeps the edges almost straight.
    const double r = 0.58 * R;
    const auto at = [c](double degrees, double distance) {
        const double a = degrees * M_PI / 180.0;
        return QPointF(c.x() + distance * std::cos(a), c.y() + distance * std::sin(a));
    };
    painter.setRenderHint(QPainter::Antialiasing);
    QPolygonF star;
    // Twelve corners 30 degrees apart, outer and inner in turn: k = 0 is the top tip at -90
    // degrees, k = 1 an inner corner at -60. Angles run clockwise, since y grows downwards.
    for (int k = 0; k < 12; ++k) star << at(k * 30 - 90, k % 2 == 0 ? R : r);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(dark ? 0xFF3A3F4D : 0xFFE6DAC4));
    painter.drawPolygon(star);
    for (int camp = 0; camp < 6; ++camp) {
        const bool on = std::find(used.begin(), used.end(), camp) != used.end();
        const double angle = camp * 60 - 90;
        QPolygonF point;
        // Each tip is closed by the inner corners on either side, which match the star's own: camp
        // 1 points to -30 degrees, with its base corners at -60 and 0.
        point << at(angle, R) << at(angle - 30, r) << at(angle + 30, r);
        painter.setBrush(QColor::fromRgba(veradWithAlpha(ccMarbleColor(camp), on ? 0.95 : dark ? 0.16 : 0.2)));
        painter.drawPolygon(point);
        if (on) paintCcMarble(painter, at(angle, 0.74 * R), camp, 0.1 * R, dark);
    }
}

CcLayoutIcon::CcLayoutIcon(int players, QWidget* parent) : QWidget(parent), players_(players)
{
    setFixedSize(42, 42);
    // Clicks pass through the icon to the widget beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    veradWatchScopes(this);
}

void CcLayoutIcon::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintCcLayoutIcon(painter, QRectF(rect()), players_, gameTokens(this).isDark());
}

// Each switch reads and writes the live settings through a guarded pointer. If the settings are
// destroyed while the sheet is open, a switch reads as off and a change is dropped. This is a
// plain function that hands back the sheet's task, so the rows are built before it returns.
QCoro::Task<void> showCcSettings(QWidget* context, GameFeedback& feedback, CcSettings& settings)
{
    const QPointer<CcSettings> held(&settings);
    std::vector<GameSwitchRow> rows;
    rows.push_back({VeradGlyph::chevron, ccText(context, QStringLiteral("set_preview")), ccText(context, QStringLiteral("set_preview_sub")),
                    QStringLiteral("cc-preview-switch"), [held] { return held && held->previewChains(); },
                    [held](bool on) {
                        if (held) held->setPreviewChains(on);
                    }});
    rows.push_back({VeradGlyph::refresh, ccText(context, QStringLiteral("set_rotate")), ccText(context, QStringLiteral("set_rotate_sub")),
                    QStringLiteral("cc-rotate-switch"), [held] { return held && held->rotate(); },
                    [held](bool on) {
                        if (held) held->setRotate(on);
                    }});
    rows.push_back({VeradGlyph::circle, ccText(context, QStringLiteral("set_targets")), std::nullopt, QStringLiteral("cc-targets-switch"),
                    [held] { return held && held->showTargets(); },
                    [held](bool on) {
                        if (held) held->setShowTargets(on);
                    }});
    return showGameSwitchSheet(context, feedback, std::move(rows), &settings);
}

} // namespace kavo::chinese_checkers
