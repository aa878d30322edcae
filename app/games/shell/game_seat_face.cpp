// The initials face of a seat without a picture, and the one way a seat's face is made.
#include "games/shell/game_seat_face.h"

#include "games/shell/game_texts.h"
#include "verad/verad_scope.h"
#include "verad/verad_text_fit.h"
#include "verad/verad_tokens.h"

#include <QPainter>
#include <QPointer>
#include <QVariant>

#include <algorithm>

namespace kavo {

// Words are split at spaces, and one without a letter or digit is skipped without counting towards
// the two: "- (bo) 7up" gives "B7", since "-" has no candidate and "(bo)" starts at its b.
QString gameInitials(const QString& name)
{
    QString initials;
    int words = 0;
    for (const QString& word : name.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // By code points, so that a letter outside the basic plane counts whole.
        const QList<uint> points = word.toUcs4();
        const auto first = std::ranges::find_if(points, [](uint point) { return QChar::isLetterOrNumber(char32_t(point)); });
        if (first == points.end()) continue;
        const char32_t point = char32_t(*first);
        initials += QString::fromUcs4(&point, 1).toUpper();
        if (++words == 2) break;
    }
    return initials.isEmpty() ? QStringLiteral("?") : initials;
}

GameInitialsFace::GameInitialsFace(QString name, QWidget* parent) : QWidget(parent), initials_(gameInitials(name))
{
    setObjectName(QStringLiteral("game-initials-face"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // The colours are read from the tokens at each paint, so a repaint is all that a scope change
    // needs.
    veradWatchScopes(this, [this] { update(); });
}

void GameInitialsFace::setName(const QString& name)
{
    initials_ = gameInitials(name);
    update();
}

void GameInitialsFace::paintEvent(QPaintEvent*)
{
    const VeradTokens& tokens = gameTokens(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(tokens.accentFill));
    const QRectF box(rect());
    painter.drawEllipse(box);
    const double side = std::min(box.width(), box.height());
    // The font follows the shorter side: at 40 pixels two initials get 14.4 and a single one 17.6.
    // At 16 pixels two would get 5.76, so the floor of 6 applies.
    painter.setFont(veradPlainFont(std::max(6.0, side * (initials_.size() > 1 ? 0.36 : 0.44)), 700));
    painter.setPen(QColor::fromRgba(tokens.onAccent));
    painter.drawText(box, Qt::AlignCenter, initials_);
}

namespace {
constexpr const char* kSeatAvatarProperty = "kavoSeatAvatar";
} // namespace

void gameMarkSeatAvatar(QWidget* slot, QWidget* face)
{
    // The QPointer turns null by itself when the face is deleted, so the slot never hands out a
    // dangling face. A null face still stores a valid property, so the slot stays marked as a
    // seat's circle.
    if (slot) slot->setProperty(kSeatAvatarProperty, QVariant::fromValue(QPointer<QObject>(face)));
}

bool gameIsSeatAvatar(const QWidget* widget) { return widget && widget->property(kSeatAvatarProperty).isValid(); }

QWidget* gameSeatAvatarFace(const QWidget* slot)
{
    // An unmarked slot, a null face and a deleted one all come out as nullptr; gameIsSeatAvatar
    // tells the first from the others.
    return slot ? qobject_cast<QWidget*>(slot->property(kSeatAvatarProperty).value<QPointer<QObject>>().data()) : nullptr;
}

QWidget* gameSeatFace(const GameSeatInfo& seat, QWidget* parent)
{
    // Both an empty maker and a maker that returns null fall through to the initials.
    if (seat.avatar)
        if (QWidget* own = seat.avatar(parent)) return own;
    return new GameInitialsFace(seat.label, parent);
}

std::function<QWidget*(QWidget* parent)> gameSeatFaceMaker(const GameSeatInfo& seat)
{
    // The seat is captured by value, because the maker may run long after the caller's reference
    // has ended.
    return [seat](QWidget* parent) { return gameSeatFace(seat, parent); };
}

} // namespace kavo
