// The stone games' status line.
#include "games/shell/board_status_line.h"

#include "games/shell/board_preview_controller.h"
#include "games/shell/game_line_text.h"
#include "games/shell/game_texts.h"
#include "verad/verad_animation.h"
#include "verad/verad_glyph_icon.h"
#include "verad/verad_tokens.h"

#include <QEasingCurve>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

namespace kavo {
namespace {

// Shows a line of text with a pill button at its end, and switches both between a resting text and
// a previewed point. The setters of BoardStatusLine and the controller's changed signal lead to
// refresh, which derives text, colour and button afresh from the whole state, so their order does
// not matter. A click only asks the controller to confirm; the line follows when the controller
// signals. The pill is measured and painted in the one font made here.
QFont placeFont()
{
    QFont font;
    font.setPixelSize(14);
    font.setWeight(QFont::DemiBold);
    return font;
}

} // namespace

BoardPlaceButton::BoardPlaceButton(QString label, QWidget* parent)
    : VeradPaintedButton(parent), label_(std::move(label)), fade_(new VeradAnimation(this, 0))
{
    setObjectName(QStringLiteral("board-place"));
    // The parameter was moved from in the initialiser list, so the member is read from here on.
    setText(label_);
    setAccessibleName(label_);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
}

void BoardPlaceButton::setCheckMark(bool check)
{
    check_ = check;
    // The check takes part in sizeHint, so the layout has to ask again as well as repaint.
    updateGeometry();
    update();
}

QSize BoardPlaceButton::sizeHint() const
{
    // Margins of 16 on both sides, and 18 for the check with a gap of 6: a label 40 wide gives 96
    // with the check and 72 without.
    return QSize(int(QFontMetricsF(placeFont()).horizontalAdvance(label_) + 16 + (check_ ? 18 + 6 : 0) + 16), 34);
}

void BoardPlaceButton::setShown(bool shown)
{
    // Comes before the fade, since a hidden widget is not painted.
    if (shown) setVisible(true);
    fade_->animateTo(shown ? 1 : 0, std::chrono::milliseconds(100), QEasingCurve::OutCubic);
    // Does not wait for the fade, so isVisible, which refresh compares with, is false as soon as
    // this returns.
    if (!shown) setVisible(false);
}

double BoardPlaceButton::shownValue() const { return fade_->value(); }

void BoardPlaceButton::paintButton(QPainter& painter)
{
    const VeradTokens& t = gameTokens(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(fade_->value());
    QPainterPath pill;
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    pill.addRoundedRect(box, box.height() / 2, box.height() / 2);
    // A pill that cannot act (go's Pass while the other side moves) is the design system's quiet stadium.
    const bool acts = isEnabled();
    const QRgb ink = acts ? t.onAccent : t.inkSecondary;
    painter.fillPath(pill, QColor::fromRgba(acts ? t.accentFill : veradQuietFill(t)));
    if (check_) {
        // Save and restore confine the shift to the glyph; the label below is placed in the
        // button's own coordinates.
        painter.save();
        painter.translate(16, (height() - 18) / 2.0);
        paintVeradGlyph(painter, VeradGlyph::check, QSizeF(18, 18), ink, devicePixelRatioF());
        painter.restore();
    }
    // The same sums as in sizeHint, 40 with the check and 16 without; change them together or the
    // label no longer fits its pill.
    const double textLeft = check_ ? 16 + 18 + 6 : 16;
    painter.setFont(placeFont());
    painter.setPen(QColor::fromRgba(ink));
    painter.drawText(QRectF(textLeft, 0, width() - textLeft, height()), Qt::AlignLeft | Qt::AlignVCenter, label_);
    paintFocusRing(painter, pill);
}

// The button's label comes from texts_, as the parameter is already moved from; this relies on
// texts_ being declared before place_.
BoardStatusLine::BoardStatusLine(BoardPreviewController* controller, BoardStatusTexts texts, QWidget* parent)
    : QWidget(parent), controller_(controller), texts_(std::move(texts)),
      line_(new GameLineText(QString(), 14, 500, [](const VeradTokens& t) { return t.inkSecondary; }, this)),
      place_(new BoardPlaceButton(texts_.place, this))
{
    setObjectName(QStringLiteral("board-status"));
    setFixedHeight(kHeight);
    setFocusPolicy(Qt::TabFocus);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 0, 12, 0);
    row->setSpacing(8);
    // A long status ("The computer passed · Pass too to count, or keep playing") wraps onto a second line,
    // a little smaller where it must, instead of being cut.
    line_->setMaxLines(2);
    line_->setLeastSize(12);
    row->addWidget(line_, 1);
    row->addWidget(place_);
    place_->setVisible(false);
    connect(place_, &QAbstractButton::clicked, this, [this] {
        // The QPointer turns null if the controller is destroyed, and the click then does nothing.
        if (controller_) controller_->confirm();
    });
    if (controller_) connect(controller_, &BoardPreviewController::changed, this, &BoardStatusLine::refresh);
    refresh();
}

void BoardStatusLine::setText(const QString& text)
{
    text_ = text;
    refresh();
}

void BoardStatusLine::setActive(bool active)
{
    active_ = active;
    refresh();
}

void BoardStatusLine::setConfirm(bool confirm)
{
    confirm_ = confirm;
    refresh();
}

QString BoardStatusLine::shownText() const { return line_->text(); }

void BoardStatusLine::refresh()
{
    const std::optional<int> preview = controller_ ? controller_->preview() : std::nullopt;
    // A preview that stands while the line is inactive is not shown; the given text stays.
    const bool previewing = active_ && preview.has_value();
    if (previewing) {
        line_->setText(confirm_ ? texts_.pointName(*preview) + QStringLiteral(" · ") + texts_.tapAgain : texts_.pointName(*preview));
        line_->setRole([](const VeradTokens& t) { return t.accent; });
    } else {
        line_->setText(text_);
        line_->setRole([](const VeradTokens& t) { return t.inkSecondary; });
    }
    setAccessibleName(line_->text());
    const bool placing = previewing && confirm_;
    // While the pill is on screen, a preview that moves to another point changes the text but does
    // not restart the fade.
    if (placing != place_->isVisible()) place_->setShown(placing);
}

BoardStatusLine* boardStatusLine(const QString& prefix, BoardPreviewController* controller, std::function<QString(int point)> pointName,
                                 const std::function<QString(const QString& key)>& text, const QString& placeKey)
{
    // text is called here and not kept, so these words stay as they are for the line's life, while
    // pointName is kept and called at each previewed refresh.
    auto* line = new BoardStatusLine(controller, {std::move(pointName), text(QStringLiteral("tap_again")), text(placeKey)});
    line->setObjectName(prefix + QStringLiteral("-status"));
    return line;
}

} // namespace kavo
