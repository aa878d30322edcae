// The faults a walk over a built screen's widgets finds.
#include "screen_checks.h"

#include "games/cards/cards_hand_view.h"
#include "games/cards/cards_seat_button.h"
#include "games/cards/cards_table_layout.h"
#include "games/doudizhu/ddz_table.h"
#include "games/ludo/ludo_table.h"
#include "games/ludo/ludo_table_layout.h"
#include "games/match3/match3_board.h"
#include "games/tacit_quiz/tacit_quiz_kit.h"
#include "games/xiangqi/xiangqi_ai_page.h"
#include "games/xiangqi/xiangqi_game_summary.h"
#include "games/shell/board_toast.h"
#include "games/shell/game_bars.h"
#include "games/shell/game_board_view.h"
#include "games/shell/game_line_text.h"
#include "games/shell/game_scroll_fade.h"
#include "games/shell/game_sheet_scroll.h"
#include "tools/support/widget_render.h"
#include "verad/verad_buttons.h"
#include "verad/verad_color.h"
#include "verad/verad_icon_font.h"
#include "verad/verad_overlay_host.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QRegularExpression>
#include <QTextDocument>

#include <cstdlib>

namespace kavo::tools {
namespace {

// A name that may end in an ellipsis still shows whole when it is this short ("Computer 1").
constexpr qsizetype kShortName = 12;

// Shown on the screen: visible up to the host and given a real box.
bool shown(const QWidget& widget, const QWidget& host)
{
    return widget.isVisibleTo(&host) && widget.width() > 0 && widget.height() > 0;
}

QString plainText(const QLabel& label)
{
    if (label.textFormat() == Qt::PlainText || (label.textFormat() == Qt::AutoText && !Qt::mightBeRichText(label.text())))
        return label.text();
    QTextDocument document;
    document.setHtml(label.text());
    return document.toPlainText();
}

QString cut(const QString& text, double needs, int has)
{
    return QStringLiteral("text \"%1\" is cut: it needs %2 px and has %3").arg(text).arg(needs, 0, 'f', 0).arg(has);
}

// What a player must see whole: a board, a hand of cards or the counter of the cards not yet seen.
bool mustShowWhole(const QWidget& widget)
{
    return dynamic_cast<const GameBoardView*>(&widget) != nullptr || dynamic_cast<const match3::Match3Board*>(&widget) != nullptr ||
           dynamic_cast<const cards::CardsHandView*>(&widget) != nullptr || dynamic_cast<const doudizhu::DdzTracker*>(&widget) != nullptr;
}

QRect boxIn(const QWidget& widget, const QWidget& host) { return {widget.mapTo(&host, QPoint(0, 0)), widget.size()}; }

// A sheet or dialog over the page covers it on purpose; a toast is checked against its own board below.
bool coversOnPurpose(const QWidget& widget)
{
    return qobject_cast<const VeradOverlay*>(&widget) != nullptr || dynamic_cast<const BoardToast*>(&widget) != nullptr ||
           dynamic_cast<const GameScrollFade*>(&widget) != nullptr;
}

QString nameOf(const QWidget& widget)
{
    if (!widget.objectName().isEmpty()) return widget.objectName();
    if (!widget.accessibleName().isEmpty()) return QStringLiteral("\"%1\"").arg(widget.accessibleName());
    return QString::fromLatin1(widget.metaObject()->className());
}

// The widget alone, without its children, leaves paint in that part of itself (a clear layer paints none).
bool paintsOver(const QWidget& widget, const QRect& part)
{
    QImage picture(widget.size(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    const_cast<QWidget&>(widget).render(&picture, QPoint(), QRegion(), widget.autoFillBackground() ? QWidget::DrawWindowBackground : QWidget::RenderFlags());
    int painted = 0;
    for (int y = part.top(); y <= part.bottom(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        for (int x = part.left(); x <= part.right(); ++x) painted += qAlpha(line[x]) > 24 ? 1 : 0;
    }
    return painted >= 64;
}

// The painted widgets under `widget` (itself when it has no shown children) that overlap `box`.
void overlapping(const QWidget& widget, const QWidget& host, const QRect& box, QStringList& found)
{
    if (!shown(widget, host) || coversOnPurpose(widget)) return;
    const QRect mine = boxIn(widget, host).intersected(box);
    if (mine.width() < 4 || mine.height() < 4) return;
    bool leaf = true;
    for (const QObject* child : widget.children()) {
        const auto* inner = qobject_cast<const QWidget*>(child);
        if (inner == nullptr || inner->isWindow() || !inner->isVisibleTo(&host)) continue;
        leaf = false;
        overlapping(*inner, host, box, found);
    }
    if ((leaf || widget.autoFillBackground()) && paintsOver(widget, mine.translated(-boxIn(widget, host).topLeft())))
        found.append(nameOf(widget));
}

// Everything stacked above the board or hand, in any ancestor, that covers part of it.
QStringList drawnOver(const QWidget& board, const QWidget& host)
{
    QStringList found;
    const QRect box = boxIn(board, host);
    for (const QWidget* below = &board; below != &host && below->parentWidget() != nullptr; below = below->parentWidget()) {
        if (coversOnPurpose(*below)) break;
        const QObjectList& siblings = below->parentWidget()->children();
        for (qsizetype i = siblings.indexOf(const_cast<QWidget*>(below)) + 1; i < siblings.size(); ++i) {
            const auto* above = qobject_cast<const QWidget*>(siblings[i]);
            if (above != nullptr && !above->isWindow()) overlapping(*above, host, box, found);
        }
    }
    return found;
}

// Near enough to the ink to be the text's own pixels (or their smooth edge) rather than what it stands on.
bool nearInk(QRgb pixel, QRgb ink)
{
    constexpr int kNear = 20;
    return std::abs(qRed(pixel) - qRed(ink)) <= kNear && std::abs(qGreen(pixel) - qGreen(ink)) <= kNear && std::abs(qBlue(pixel) - qBlue(ink)) <= kNear;
}

// The colour most of the box shows in the picture of the page, the text's own ink left out: what the text
// stands on. On a gradient every line of the background differs, and the ink would otherwise be the most.
QRgb backgroundIn(const QImage& page, const QRect& box, QRgb ink)
{
    QHash<QRgb, int> counts;
    const QRect inside = box.intersected(page.rect());
    for (int y = inside.top(); y <= inside.bottom(); y += 2) {
        const auto* line = reinterpret_cast<const QRgb*>(page.constScanLine(y));
        for (int x = inside.left(); x <= inside.right(); x += 2)
            if (!nearInk(line[x], ink)) ++counts[line[x] | 0xFF000000u];
    }
    QRgb most = 0xFF000000u;
    int best = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > best) {
            best = it.value();
            most = it.key();
        }
    }
    return most;
}

// The part of the widget, in the host's terms, that every holder up to the host leaves inside its own box.
QRect shownPart(const QWidget& widget, const QWidget& host)
{
    QRect part = boxIn(widget, host);
    for (const QWidget* holder = widget.parentWidget(); holder != nullptr && holder != &host; holder = holder->parentWidget())
        part &= boxIn(*holder, host);
    return part;
}

// Text under this contrast with what it stands on is hard to read (the large-text floor).
constexpr double kLeastContrast = 3.0;

// Under an open overlay's panel (a sheet risen over the page): the text does not show, the panel does.
bool underOverlay(const QWidget& text, const QRect& seen, const QWidget& host)
{
    for (const auto* overlay : host.findChildren<VeradOverlay*>()) {
        if (!shown(*overlay, host) || overlay->isDismissed() || overlay->isAncestorOf(&text)) continue;
        const QRect panel = overlay->panelRect();
        if (QRect(overlay->mapTo(&host, panel.topLeft()), panel.size()).contains(seen)) return true;
    }
    return false;
}

void checkContrast(const QWidget& text, const QString& shownText, QRgb colour, const QImage& page, const QWidget& host, QStringList& faults)
{
    // White text belongs to a coloured fill it was chosen for; the faint ones are dark inks on dark pages.
    const bool white = qRed(colour) >= 0xE6 && qGreen(colour) >= 0xE6 && qBlue(colour) >= 0xE6;
    if (!text.isEnabled() || qAlpha(colour) < 128 || white) return;
    // Only the part its holders show: a text scrolled out of its view stands on nothing there.
    const QRect seen = shownPart(text, host);
    if (seen.width() < 4 || seen.height() < 4 || underOverlay(text, seen, host)) return;
    const QRgb behind = backgroundIn(page, seen, colour);
    const double ratio = veradContrast(colour, behind);
    if (ratio < kLeastContrast)
        faults.append(QStringLiteral("text \"%1\" is faint: contrast %2 on its background").arg(shownText).arg(ratio, 0, 'f', 1));
}

// Whether a fade shown over the area marks the bottom edge of its viewport: the lines there fade out.
bool fadedAtBottom(const QAbstractScrollArea& area, const QWidget& host, const QRect& view)
{
    for (const QObject* child : area.children()) {
        const auto* fade = dynamic_cast<const GameScrollFade*>(child);
        if (fade != nullptr && shown(*fade, host) && boxIn(*fade, host).contains(QPoint(view.center().x(), view.bottom()))) return true;
    }
    return false;
}

// A text that runs on below the bottom of the area it scrolls in, with nothing there to show that more
// follows, stops mid-line.
void checkScrollBottoms(const QWidget& host, QStringList& faults)
{
    for (const QAbstractScrollArea* area : host.findChildren<QAbstractScrollArea*>()) {
        if (!shown(*area, host) || !shown(*area->viewport(), host)) continue;
        const QRect view = shownPart(*area->viewport(), host);
        if (view.height() < 8 || fadedAtBottom(*area, host, view)) continue;
        for (const QLabel* label : area->viewport()->findChildren<QLabel*>()) {
            if (!shown(*label, host) || label->text().isEmpty() || !label->pixmap().isNull()) continue;
            const QRect box = boxIn(*label, host);
            const int line = QFontMetrics(label->font()).height();
            if (box.left() >= view.right() || box.right() <= view.left()) continue;
            if (box.top() + line / 2 < view.bottom() && box.bottom() > view.bottom() + 2)
                faults.append(QStringLiteral("text \"%1\" stops mid-line at the bottom of its scroll area").arg(plainText(*label).left(40)));
        }
    }
}

// The bar's own line of that name (the class has no meta-object of its own: found by its type).
const GameLineText* lineNamed(const QWidget& bar, const QString& name)
{
    for (const QWidget* child : bar.findChildren<QWidget*>(name))
        if (const auto* line = dynamic_cast<const GameLineText*>(child)) return line;
    return nullptr;
}

// A control its scroll area's bottom edge cuts to a sliver reads as a stray line, not as more to come.
void checkScrollSlivers(const QWidget& host, QStringList& faults)
{
    for (const QAbstractScrollArea* area : host.findChildren<QAbstractScrollArea*>()) {
        if (!shown(*area, host) || !shown(*area->viewport(), host)) continue;
        const QRect view = shownPart(*area->viewport(), host);
        for (const QAbstractButton* button : area->viewport()->findChildren<QAbstractButton*>()) {
            if (!shown(*button, host)) continue;
            const QRect box = boxIn(*button, host);
            if (box.left() >= view.right() || box.right() <= view.left()) continue;
            if (GameSheetScroll::isSliver(view.bottom() - box.top() + 1, box.height()))
                faults.append(QStringLiteral("%1 peeks %2 px above the bottom of its scroll area").arg(nameOf(*button)).arg(view.bottom() - box.top() + 1));
        }
    }
}

} // namespace

QStringList screenFaults(const QWidget& host)
{
    QStringList faults;
    // The page as the screens are pictured, so the colour behind a text is the one a person sees.
    const QImage page = renderWidget(const_cast<QWidget&>(host), 1.0).convertToFormat(QImage::Format_ARGB32);
    for (const QWidget* widget : host.findChildren<QWidget*>()) {
        if (!shown(*widget, host) || !mustShowWhole(*widget)) continue;
        for (const QString& over : drawnOver(*widget, host))
            faults.append(QStringLiteral("%1 is drawn over the %2").arg(over, nameOf(*widget)));
    }
    for (const auto* toast : host.findChildren<BoardToast*>()) {
        // Even for a moment a toast leaves the board in sight; one not told its board stands over what holds it.
        if (!shown(*toast, host)) continue;
        const QRect board = toast->parentWidget() == nullptr ? QRect() : toast->keptOff(host).isEmpty() ? boxIn(*toast->parentWidget(), host) : toast->keptOff(host);
        if (toast->card(host).intersects(board))
            faults.append(QStringLiteral("the toast \"%1\" is drawn over its board").arg(toast->accessibleName().left(40)));
    }
    for (const QWidget* widget : host.findChildren<QWidget*>()) {
        // The own seat's chip on a card table: the player's picture, name and cards left.
        const auto* table = dynamic_cast<const cards::CardsTableLayout*>(widget);
        const QWidget* chip = table != nullptr ? table->seatChip() : nullptr;
        if (chip == nullptr || !shown(*chip, host)) continue;
        for (const QString& over : drawnOver(*chip, host)) faults.append(QStringLiteral("%1 is drawn over the own seat's chip").arg(over));
    }
    for (const QWidget* widget : host.findChildren<QWidget*>()) {
        // Every table's counter of the cards not yet seen reads whole, whatever its class.
        const auto* table = dynamic_cast<const cards::CardsTableLayout*>(widget);
        const QWidget* counter = table != nullptr ? table->tracker() : nullptr;
        if (counter == nullptr || !shown(*counter, host) || mustShowWhole(*counter)) continue;
        for (const QString& over : drawnOver(*counter, host)) faults.append(QStringLiteral("%1 is drawn over the card counter").arg(over));
    }
    for (const QWidget* widget : host.findChildren<QWidget*>()) {
        // An opponent's played set or bubble under its seat starts below the seat's count pill and its glow.
        const auto* table = dynamic_cast<const cards::CardsTableLayout*>(widget);
        if (table == nullptr) continue;
        const std::pair<const QWidget*, const QWidget*> sides[] = {{table->leftSeat(), table->leftTrick()}, {table->rightSeat(), table->rightTrick()}};
        for (const auto& [seat, played] : sides) {
            if (seat == nullptr || played == nullptr || !shown(*seat, host) || !shown(*played, host)) continue;
            const QRect above = boxIn(*seat, host);
            const QRect set = boxIn(*played, host);
            const bool under = set.center().x() >= above.left() && set.center().x() <= above.right() && set.top() > above.center().y();
            if (under && set.top() <= above.bottom())
                faults.append(QStringLiteral("the played set under the seat \"%1\" touches it").arg(seat->accessibleName()));
        }
    }
    for (const QWidget* widget : host.findChildren<QWidget*>()) {
        // A widget mask is one bit a logical pixel: a face or picture cut by it has a stepped edge at 2x. The
        // overlay host's mask only routes the mouse.
        if (shown(*widget, host) && !widget->mask().isEmpty() && qobject_cast<const VeradOverlayHost*>(widget) == nullptr)
            faults.append(QStringLiteral("%1 is cut by a one-bit mask: its edge is stepped at twice the pixels").arg(nameOf(*widget)));
    }
    for (const auto* button : host.findChildren<VeradRoundButton*>()) {
        // Auto-play is a robot wherever a table offers it, not a stand-in glyph.
        if (shown(*button, host) && button->objectName().endsWith(QStringLiteral("-trust")) && button->facePoint() != kVeradRobotPoint)
            faults.append(QStringLiteral("%1 shows no robot").arg(nameOf(*button)));
    }
    for (const auto* action : host.findChildren<GameActionButton*>()) {
        if (shown(*action, host) && action->objectName().endsWith(QStringLiteral("-trust")) && action->facePoint() != kVeradRobotPoint)
            faults.append(QStringLiteral("%1 shows no robot").arg(nameOf(*action)));
    }
    for (const QWidget* widget : host.findChildren<QWidget*>()) {
        // A plain widget class without its own meta-object: found by its type, not by a cast through Qt.
        const auto* line = dynamic_cast<const GameLineText*>(widget);
        if (line == nullptr || !shown(*line, host) || line->text().isEmpty()) continue;
        checkContrast(*line, line->text(), line->color(), page, host, faults);
        if (!line->isElided()) continue;
        if (line->mayElide() && line->text().size() > kShortName) continue;
        faults.append(cut(line->text(), line->sizeHint().width() - 1, line->width()));
    }
    for (const auto* button : host.findChildren<cards::DdzSeatButton*>()) {
        // A seat button's few words ("Remove bot") read as one label, not as a word over a word.
        if (shown(*button, host) && button->text().contains(u' ') && !button->fitsOneLine())
            faults.append(QStringLiteral("button \"%1\" breaks onto two lines").arg(button->text()));
    }
    for (const QWidget* widget : host.findChildren<QWidget*>()) {
        // A fitted text that shrank to its least size and still needs more lines than it has ends in "…".
        const auto* fitted = dynamic_cast<const tacit::TacitFitText*>(widget);
        if (fitted != nullptr && shown(*fitted, host) && !fitted->text().isEmpty() && fitted->isCut())
            faults.append(QStringLiteral("text \"%1\" is cut after its last line").arg(fitted->whole()));
    }
    for (const QLabel* label : host.findChildren<QLabel*>()) {
        if (!shown(*label, host) || label->text().isEmpty() || !label->pixmap().isNull()) continue;
        const QString text = plainText(*label);
        checkContrast(*label, text, label->palette().color(label->foregroundRole()).rgba(), page, host, faults);
        if (label->wordWrap()) {
            // One word or number ("7,900") that wraps is broken in the middle.
            const QFontMetricsF metrics(label->font());
            if (!text.contains(QRegularExpression(QStringLiteral("\\s"))) && metrics.horizontalAdvance(text) > label->contentsRect().width() + 1.0)
                faults.append(QStringLiteral("text \"%1\" is broken across lines").arg(text));
            continue;
        }
        if (text.contains(u'\n')) continue;
        const double needs = QFontMetricsF(label->font()).horizontalAdvance(text);
        const int has = label->contentsRect().width() - 2 * label->margin() - label->indent() * (label->indent() > 0 ? 1 : 0);
        if (needs > has + 1.0) faults.append(cut(text, needs, has));
    }
    for (const auto* table : host.findChildren<ludo::LudoTableView*>()) {
        // A seat the position holds for a person is never drawn as a computer ("Computer 0" and a robot).
        if (!shown(*table, host)) continue;
        for (int seat = 0; seat < table->view().players; ++seat)
            if (!ludo::ludoSeatFlag(table->view().bots, seat) && !table->seatInfo(seat).avatar)
                faults.append(QStringLiteral("a person's seat %1 shows as the computer \"%2\"").arg(seat).arg(table->seatLabel(seat)));
    }
    for (const auto* page : host.findChildren<xiangqi::XiangqiAiPage*>()) {
        // A game takes at most one piece a move: more taken than moved is a position set up, not played, and
        // the page's move count would not agree with its board.
        if (!shown(*page, host) || page->game() == nullptr) continue;
        const xiangqi::LocalXiangqiGame& game = *page->game();
        const std::size_t taken = xiangqi::xiangqiMissingPieces(game.position(), xiangqi::kRed).size() +
                                  xiangqi::xiangqiMissingPieces(game.position(), xiangqi::kBlack).size();
        if (taken > std::size_t(game.movesPlayed()))
            faults.append(QStringLiteral("the board shows %1 pieces taken in %2 moves").arg(taken).arg(game.movesPlayed()));
    }
    for (const auto* bar : host.findChildren<GameTopBar*>()) {
        // A subtitle says what the title does not: a room named after its game does not read its name twice.
        if (!shown(*bar, host)) continue;
        const GameLineText* title = lineNamed(*bar, QStringLiteral("game-title"));
        const GameLineText* subtitle = lineNamed(*bar, QStringLiteral("game-subtitle"));
        if (title == nullptr || subtitle == nullptr || !shown(*subtitle, host)) continue;
        for (const QString& part : subtitle->text().split(QStringLiteral(" · ")))
            if (!title->text().trimmed().isEmpty() && part.trimmed().compare(title->text().trimmed(), Qt::CaseInsensitive) == 0)
                faults.append(QStringLiteral("the subtitle \"%1\" repeats the title").arg(subtitle->text()));
    }
    checkScrollBottoms(host, faults);
    checkScrollSlivers(host, faults);
    return faults;
}

} // namespace kavo::tools
