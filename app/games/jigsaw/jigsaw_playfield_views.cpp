// The play field's table area, tray and overlay widgets.
#include "games/jigsaw/jigsaw_playfield_views.h"

#include "games/jigsaw/jigsaw_cut.h"
#include "games/jigsaw/jigsaw_painters.h"
#include "games/jigsaw/jigsaw_playfield.h"
#include "games/jigsaw/jigsaw_strings.h"
#include "games/shell/game_texts.h"
#include "verad/gem_icon.h"
#include "verad/verad_tokens.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTouchEvent>
#include <QWheelEvent>

#include <cmath>

namespace kavo::jigsaw {

namespace {

// Turns mouse, touch, wheel and key events into calls on the play field, and paints what the field
// and its model hold. The table area passes raw pointers straight on, while the tray first decides
// whether a press is a tap, a scroll or a piece being pulled out. Tray layout rests on one slot
// calculation that painting, hit testing and the accessible items share, so all three follow the
// same scroll offset. After a change to that offset or to the pieces shown, the items must be
// synced and the tray repainted. The preview and the overlay only draw, apart from the preview's
// tap callback.
constexpr double kTrayHeader = 40;

// As many columns as keep every cell at most 76 pixels wide with 2-pixel gaps.
int trayColumns(int width) { return std::max(1, int(std::ceil((width - 4 + 2) / 78.0))); }

bool darkTheme(const QWidget* widget) { return gameTokens(widget).brightness == VeradBrightness::dark; }

} // namespace

JigsawTableArea::JigsawTableArea(JigsawPlayfield& field, QWidget* parent) : QWidget(parent), field_(field)
{
    setObjectName(QStringLiteral("jigsaw-table"));
    setFocusPolicy(Qt::StrongFocus);
    // Qt does not clear the background of an opaque widget, so the table painting has to cover its
    // whole area or stale pixels remain.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_AcceptTouchEvents);
    // Moves then arrive only while a button is held, so hovering costs nothing.
    setMouseTracking(false);
}

void JigsawTableArea::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintJigsawTable(painter, field_, darkTheme(this), QSizeF(size()), backdrop_);
}

void JigsawTableArea::mousePressEvent(QMouseEvent* event)
{
    // The mouse is pointer 0. Positions go on without an offset, which treats the table's corner
    // as the field's own; the tray has to add its position instead.
    if (event->button() == Qt::LeftButton) field_.pointerDown(0, event->position());
}

void JigsawTableArea::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() & Qt::LeftButton) field_.pointerMove(0, event->position());
}

void JigsawTableArea::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) field_.pointerUp(0, event->position(), std::int64_t(event->timestamp()));
}

void JigsawTableArea::wheelEvent(QWheelEvent* event)
{
    // The field scrolls 100 for one wheel notch (120 in Qt's angle delta).
    field_.scroll(event->position(), -event->angleDelta().y() * 100.0 / 120.0);
    event->accept();
}

// Touch is handled here because QWidget has no separate touch handlers; other events must reach
// the base class, or painting, keys and mouse would stop.
bool JigsawTableArea::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel: {
        auto* touch = static_cast<QTouchEvent*>(event);
        for (const QEventPoint& p : touch->points()) {
            // Shifted by one so that touch point 0 becomes pointer 1 and cannot be mistaken for
            // the mouse. Points that have not moved match no branch below.
            const int id = p.id() + 1;
            if (p.state() == QEventPoint::Pressed) field_.pointerDown(id, p.position());
            else if (p.state() == QEventPoint::Updated) field_.pointerMove(id, p.position());
            else if (p.state() == QEventPoint::Released)
                field_.pointerUp(id, p.position(), std::int64_t(touch->timestamp()), event->type() == QEvent::TouchCancel);
        }
        // An unaccepted TouchBegin would end the touch sequence and let Qt synthesize mouse events
        // from it.
        event->accept();
        return true;
    }
    default: return QWidget::event(event);
    }
}

void JigsawTableArea::keyPressEvent(QKeyEvent* event)
{
    QPointF dir;
    switch (event->key()) {
    case Qt::Key_Left: dir = {-1, 0}; break;
    case Qt::Key_Right: dir = {1, 0}; break;
    case Qt::Key_Up: dir = {0, -1}; break;
    case Qt::Key_Down: dir = {0, 1}; break;
    case Qt::Key_Return:
    case Qt::Key_Enter: field_.keyPut(); return;
    case Qt::Key_R: field_.keyTurn(); return;
    case Qt::Key_Backspace: field_.keyToTray(); return;
    case Qt::Key_Plus:
    // The same -100 as one wheel notch up, centred on the middle of the table because a key has no
    // pointer position. The equals key lets plus work without Shift on layouts where they share a
    // key.
    case Qt::Key_Equal: field_.scroll(QPointF(width() / 2.0, height() / 2.0), -100); return;
    case Qt::Key_Minus: field_.scroll(QPointF(width() / 2.0, height() / 2.0), 100); return;
    case Qt::Key_0: field_.fit(true); return;
    default: QWidget::keyPressEvent(event); return;
    }
    // Only the arrows get this far, since the other cases return, so the direction is never zero
    // here.
    if (event->modifiers() & Qt::ShiftModifier) field_.keyNudge(dir);
    else field_.keyChoose(dir);
}

JigsawTrayView::JigsawTrayView(JigsawPlayfield& field, QWidget* parent) : QWidget(parent), field_(field)
{
    setObjectName(QStringLiteral("jigsaw-tray"));
    setFocusPolicy(Qt::StrongFocus);
}

// The bottom value matches the fixed slot in slotOf; at the side 76 is the widest a cell gets, and
// real cells may be narrower.
double JigsawTrayView::slotSide() const { return atSide_ ? 76 : 70; }

double JigsawTrayView::headerHeight() const { return kTrayHeader; }

QString jigsawPieceName(const JigsawCut& cut, int piece)
{
    // Pieces are numbered row by row from 0, while names count from 1: with 12 columns, piece 25
    // is row 3, column 2.
    return QStringLiteral("piece row %1, column %2").arg(piece / cut.cols() + 1).arg(piece % cut.cols() + 1);
}

JigsawPieceItem::JigsawPieceItem(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("jigsaw-piece-item"));
    // The item lies over its parent's drawing, so clicks must fall through to the parent that
    // handles them.
    setAttribute(Qt::WA_TransparentForMouseEvents, true);
    setAttribute(Qt::WA_NoSystemBackground, true);
    setFocusPolicy(Qt::NoFocus);
}

void JigsawPieceItem::setItem(int id, const QString& name, const QRect& place)
{
    id_ = id;
    // Syncing runs on every scroll step, so unchanged names and places are left alone to spare
    // assistive technology needless notices.
    if (accessibleName() != name) setAccessibleName(name);
    if (geometry() != place) setGeometry(place);
}

void JigsawPieceItem::announce()
{
    // Reports focus to assistive technology without moving the keyboard focus, which stays with
    // the widget that handles the keys.
    QAccessibleEvent event(this, QAccessible::Focus);
    QAccessible::updateAccessibility(&event);
}

// Reuses the widgets by position, not by id: with 5 items and 3 entries, the first 3 are refilled
// and the last 2 hidden. An item can therefore stand for another piece after the next sync, so
// look it up again with jigsawItemOf instead of keeping the pointer. New items belong to the
// parent, and the list never shrinks here.
void jigsawSyncItems(std::vector<JigsawPieceItem*>& items, const std::vector<JigsawItemEntry>& entries, QWidget* parent)
{
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (i == items.size()) items.push_back(new JigsawPieceItem(parent));
        items[i]->setItem(entries[i].id, entries[i].name, entries[i].place);
        // A child added to a parent already on screen stays hidden until shown.
        if (!items[i]->isVisible()) items[i]->show();
    }
    for (std::size_t i = entries.size(); i < items.size(); ++i) items[i]->hide();
}

JigsawPieceItem* jigsawItemOf(const std::vector<JigsawPieceItem*>& items, int id)
{
    // Hidden spares keep their last id, so without the visibility check a stale item could be
    // returned.
    for (JigsawPieceItem* item : items)
        if (item->isVisible() && item->id() == id) return item;
    return nullptr;
}

void JigsawTrayView::syncItems()
{
    std::vector<JigsawItemEntry> entries;
    for (const int piece : field_.trayPieces())
        if (const auto slot = slotOf(piece); slot && slot->intersects(rect()))
            entries.push_back({piece, jigsawPieceName(field_.model().cut(), piece), slot->toRect()});
    jigsawSyncItems(items_, entries, this);
}

void JigsawTrayView::relayout()
{
    // Set first, since the tool placement and slotOf below both depend on it.
    atSide_ = jigsawTrayAtSide(field_.size());
    // Tools sit in the header: along its row at the bottom, wrapped above the text at the side.
    double x = atSide_ ? 6 : width() - 6;
    double y = 4;
    for (QWidget* tool : tools_) {
        const QSize s = tool->sizeHint();
        if (atSide_) {
            // With a width of 100 and tools 40 wide, two fit (6 to 46, 46 to 86) and the third
            // would end at 126, past 96, so it starts a new row.
            if (x + s.width() > width() - 4) {
                x = 6;
                y += s.height() + 2;
            }
            tool->setGeometry(int(x), int(y), s.width(), s.height());
            x += s.width();
        } else {
            // Placed from the right edge leftwards, so the first tool ends up rightmost.
            x -= s.width();
            tool->setGeometry(int(x), 3, s.width(), s.height());
        }
        tool->show();
    }
    // Counts the model's whole tray, which can be more than the pieces trayPieces shows.
    const int n = int(field_.model().board().tray().size());
    setAccessibleName(jigsawText(this, QStringLiteral("tray_n"), {{QStringLiteral("n"), n}}));
    // A selected piece may have left the tray or the shown list; keeping it would leave the
    // keyboard on a piece without a slot.
    if (selected_ && !std::ranges::count(field_.trayPieces(), *selected_)) selected_.reset();
    syncItems();
    update();
}

// Gives the slot in the tray's own coordinates with the scroll already taken off, so it may lie
// outside the widget and callers check for that. A piece that is not shown has no slot.
std::optional<QRectF> JigsawTrayView::slotOf(int piece) const
{
    const std::vector<int> shown = field_.trayPieces();
    const auto it = std::ranges::find(shown, piece);
    if (it == shown.end()) return std::nullopt;
    const int i = int(it - shown.begin());
    // Room for four tools of 40 pixels, in rows of 36: a width of 100 gives ceil(160 / 92) = 2
    // rows, so the slots start at 40 + 72 = 112. paintEvent repeats this formula, and the two must
    // agree or the header and slots drift apart.
    const int toolRows = atSide_ ? int(std::ceil(4 * 40.0 / std::max(1, width() - 8))) : 0;
    const double top = kTrayHeader + (atSide_ ? toolRows * 36 : 0);
    if (!atSide_) return QRectF(4 + i * 70.0 - scroll_, top + (height() - top - 70) / 2, 70, 70);
    const int columns = trayColumns(width());
    // Takes off 2 pixels at each edge and the gaps, then shares the rest: a width of 158 gives 2
    // columns of 76, and 160 gives 3 of about 50.7.
    const double cell = (width() - 4 - 2.0 * (columns - 1)) / columns;
    return QRectF(2 + (i % columns) * (cell + 2), top + (i / columns) * (cell + 2) - scroll_, cell, cell);
}

std::optional<int> JigsawTrayView::pieceAt(QPointF point) const
{
    // Neighbouring bottom slots share an edge, and the earlier piece wins there: x = 74 lies in
    // both the first and second slot when unscrolled.
    for (const int piece : field_.trayPieces())
        if (const auto slot = slotOf(piece); slot && slot->contains(point)) return piece;
    return std::nullopt;
}

void JigsawTrayView::paintEvent(QPaintEvent*)
{
    const VeradTokens& tokens = gameTokens(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.fillRect(rect(), QColor::fromRgba(tokens.surface));
    painter.setPen(QPen(QColor::fromRgba(tokens.line), 1));
    // The half pixel centres the one-pixel line on a pixel row or column, so antialiasing does not
    // smear it over two.
    if (atSide_) painter.drawLine(QPointF(0.5, 0), QPointF(0.5, height()));
    else painter.drawLine(QPointF(0, 0.5), QPointF(width(), 0.5));
    const int toolRows = atSide_ ? int(std::ceil(4 * 40.0 / std::max(1, width() - 8))) : 0;
    const double headerTop = atSide_ ? toolRows * 36 : 0;
    const int n = int(field_.model().board().tray().size());
    painter.save();
    painter.translate(8, headerTop + 10);
    paintGemIcon(painter, GemIconData::fromGlyph(VeradGlyph::card), 16, tokens.inkMuted, {}, QSizeF(18, 18),
                 devicePixelRatioF());
    painter.restore();
    painter.setPen(QColor::fromRgba(tokens.inkSecondary));
    QFont font = painter.font();
    font.setPixelSize(13);
    font.setWeight(QFont::DemiBold);
    painter.setFont(font);
    // At the bottom the tools share the header row, so the text stops 160 pixels earlier; a width
    // of 600 leaves it ending at 434.
    const double textRight = atSide_ ? width() - 6 : width() - 6 - 4 * 40;
    const QString header = jigsawText(this, QStringLiteral("tray_n"), {{QStringLiteral("n"), n}});
    painter.drawText(QRectF(30, headerTop + 8, textRight - 30, 22), Qt::AlignLeft | Qt::AlignVCenter,
                     painter.fontMetrics().elidedText(header, Qt::ElideRight, int(textRight - 30)));
    const std::vector<int> shown = field_.trayPieces();
    const auto& sprites = field_.sprites();
    if (!sprites) return;
    if (shown.empty()) {
        painter.setPen(QColor::fromRgba(tokens.inkMuted));
        painter.drawText(rect().adjusted(8, int(kTrayHeader + headerTop), -8, -8), Qt::AlignCenter | Qt::TextWordWrap,
                         jigsawText(this, n > 0 ? QStringLiteral("no_edges_left") : QStringLiteral("tray_empty")));
        return;
    }
    // Keeps scrolled pieces from being drawn over the header.
    painter.setClipRect(QRectF(0, kTrayHeader + headerTop, width(), height()));
    const auto& drag = field_.drag();
    for (const int piece : shown) {
        const auto slot = slotOf(piece);
        if (!slot || !slot->intersects(rect())) continue;
        if (selected_ == piece && hasFocus()) {
            painter.setPen(QPen(QColor::fromRgba(tokens.accent), 2));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(slot->adjusted(2, 2, -2, -2), 8, 8);
        }
        // The dragged piece leaves its slot blank, and the others keep their places because it
        // still counts in the shown list.
        if (drag && drag->fromTray && drag->piece == piece) continue;
        // 72 (side) or 68 (bottom), within the slot so neighbours never overlap.
        const double side = std::min(atSide_ ? 72.0 : 68.0, slot->width());
        painter.save();
        painter.translate(slot->center() - QPointF(side / 2, side / 2));
        paintJigsawTrayPiece(painter, *sprites, piece, field_.model().cut().rotations()[std::size_t(piece)],
                             QSizeF(side, side));
        painter.restore();
    }
}

void JigsawTrayView::mousePressEvent(QMouseEvent* event)
{
    pressed_ = pieceAt(event->position());
    pressPoint_ = event->position();
    dragging_ = false;
    if (pressed_) selected_ = pressed_;
}

void JigsawTrayView::mouseMoveEvent(QMouseEvent* event)
{
    if (!pressed_) return;
    // Adding the tray's position turns its own coordinates into the field's, which trayStart and
    // trayMove expect.
    const QPointF field = event->position() + geometry().topLeft();
    if (!dragging_) {
        const QPointF d = event->position() - pressPoint_;
        // Drags across the tray pull the piece out; drags along it scroll.
        const double across = atSide_ ? std::abs(d.x()) : std::abs(d.y());
        const double along = atSide_ ? std::abs(d.y()) : std::abs(d.x());
        // A tie goes to pulling out: 6 across and 6 along starts a drag, while 5 across and 7
        // along scrolls.
        if (across >= 6 && across >= along) {
            dragging_ = true;
            field_.trayStart(*pressed_, field);
        } else if (along >= 6) {
            scroll_ = std::max(0.0, scroll_ - (atSide_ ? d.y() : d.x()));
            // The next step is measured from here; otherwise the distance already scrolled would
            // be added again. The press stays undecided, so a later move across can still pull the
            // piece out.
            pressPoint_ = event->position();
            syncItems();
            update();
            return;
        } else {
            return;
        }
    }
    // Also reached by the event that started the drag, so trayStart is followed at once by a move
    // to the same point.
    field_.trayMove(field);
}

void JigsawTrayView::mouseReleaseEvent(QMouseEvent* event)
{
    if (pressed_ && dragging_) {
        // Brings the piece to the release point before it is dropped, as the last move event may
        // have been elsewhere.
        field_.trayMove(event->position() + geometry().topLeft());
        field_.trayEnd();
    } else if (pressed_ && pieceAt(event->position()) == pressed_) {
        field_.trayTap(*pressed_);
    }
    pressed_.reset();
    dragging_ = false;
}

void JigsawTrayView::wheelEvent(QWheelEvent* event)
{
    // One notch of 120 scrolls 60 pixels, and the offset never goes below zero.
    scroll_ = std::max(0.0, scroll_ - event->angleDelta().y() / 2.0);
    syncItems();
    update();
    event->accept();
}

void JigsawTrayView::focusInEvent(QFocusEvent* event)
{
    const std::vector<int> shown = field_.trayPieces();
    // Gives the arrow keys a starting piece and the focus frame something to surround.
    if (!selected_ && !shown.empty()) selected_ = shown.front();
    QWidget::focusInEvent(event);
    update();
}

void JigsawTrayView::keyPressEvent(QKeyEvent* event)
{
    const std::vector<int> shown = field_.trayPieces();
    if (shown.empty()) return QWidget::keyPressEvent(event);
    auto at = selected_ ? std::ranges::find(shown, *selected_) : shown.end();
    // With no selection, or one no longer shown, the keys count from the first piece.
    int i = at == shown.end() ? 0 : int(at - shown.begin());
    // In the bottom strip up and down step by one, like left and right. At the side they move a
    // row and stop at the ends: with 7 pieces in 3 columns, down from index 5 gives 6, not 8.
    const int columns = atSide_ ? trayColumns(width()) : 1;
    switch (event->key()) {
    case Qt::Key_Left: i = std::max(0, i - (atSide_ ? 1 : 1)); break;
    case Qt::Key_Right: i = std::min(int(shown.size()) - 1, i + 1); break;
    case Qt::Key_Up: i = std::max(0, i - columns); break;
    case Qt::Key_Down: i = std::min(int(shown.size()) - 1, i + columns); break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space: {
        const int piece = shown[std::size_t(i)];
        field_.trayTap(piece);
        // Read again because the tap can take the piece out of the tray. The same index then
        // selects the piece that moved up; after the last of 5 goes, index 4 is clamped to 3.
        const std::vector<int> left = field_.trayPieces();
        selected_ = left.empty() ? std::nullopt : std::optional<int>(left[std::size_t(std::min(i, int(left.size()) - 1))]);
        update();
        // The piece now lies on the table as the keyboard's group: the table takes the keys that move it.
        if (field_.keyboardGroup() && field_.table()) field_.table()->setFocus(Qt::OtherFocusReason);
        return;
    }
    default: return QWidget::keyPressEvent(event);
    }
    selected_ = shown[std::size_t(i)];
    if (const auto slot = slotOf(*selected_)) {
        setAccessibleDescription(jigsawPieceName(field_.model().cut(), *selected_));
        if (!rect().contains(slot->toRect())) {
            scroll_ = std::max(0.0, scroll_ + (atSide_ ? slot->top() - kTrayHeader : slot->left() - 4));
        }
    }
    syncItems();
    // Must follow the scroll and the sync, since a piece that was out of view has no item until
    // then.
    if (JigsawPieceItem* item = jigsawItemOf(items_, *selected_)) item->announce();
    update();
}

JigsawPreviewView::JigsawPreviewView(JigsawPlayfield& field, std::function<void()> onTap, QWidget* parent)
    : QWidget(parent), field_(field), onTap_(std::move(onTap))
{
    setObjectName(QStringLiteral("jigsaw-preview-window"));
    setAccessibleName(jigsawText(this, QStringLiteral("preview")));
}

void JigsawPreviewView::paintEvent(QPaintEvent*)
{
    if (!field_.sprites()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    // The margins leave room for the shadow, which is shifted 1 right and 3 down and would
    // otherwise be cut off at the widget's edge.
    const QRectF box = QRectF(rect()).adjusted(4, 4, -6, -6);
    QPainterPath shadow;
    shadow.addRoundedRect(box.translated(1, 3), 12, 12);
    painter.fillPath(shadow, QColor(0, 0, 0, 50));
    QPainterPath frame;
    frame.addRoundedRect(box, 12, 12);
    painter.fillPath(frame, Qt::white);
    QPainterPath inner;
    inner.addRoundedRect(box.adjusted(3, 3, -3, -3), 9, 9);
    // Rounds the picture's corners; the radius of 9 is the frame's 12 less the 3-pixel border, so
    // the border keeps an even width.
    painter.setClipPath(inner);
    painter.translate(box.topLeft() + QPointF(3, 3));
    paintJigsawPicture(painter, *field_.sprites(), box.adjusted(3, 3, -3, -3).size());
}

void JigsawPreviewView::mouseReleaseEvent(QMouseEvent*)
{
    // The callback is optional, and calling an empty std::function throws.
    if (onTap_) onTap_();
}

JigsawOverlayView::JigsawOverlayView(JigsawPlayfield& field, QWidget* parent) : QWidget(parent), field_(field)
{
    // The overlay must let the mouse through, or it would block the widgets beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
}

void JigsawOverlayView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintJigsawOverlay(painter, field_, QSizeF(size()));
}

} // namespace kavo::jigsaw
