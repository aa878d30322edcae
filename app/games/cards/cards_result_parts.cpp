// What the tables' result sheets read alike.
#include "games/cards/cards_result_parts.h"

#include "games/cards/cards_result_card.h"
#include "games/shell/game_round_face.h"

#include <QVBoxLayout>

#include <cmath>

namespace kavo::cards {

QString cardsSignedText(int value) { return value >= 1 ? QStringLiteral("+%1").arg(value) : QString::number(value); }

std::vector<int> cardsResultOrder(int mySeat, int seats)
{
    std::vector<int> order;
    const bool seated = mySeat >= 0 && mySeat < seats;
    // The modulo wraps past the last seat: own seat 2 of 4 gives 2, 3, 0, 1, while a spectator's
    // -1 gives 0, 1, 2, 3.
    for (int i = 0; i < seats; ++i) order.push_back(seated ? (mySeat + i) % seats : i);
    return order;
}

GameSeatInfo cardsResultSeat(const std::function<GameSeatInfo(int)>& seatInfo, int seat)
{
    return seatInfo ? seatInfo(seat) : GameSeatInfo{gameText(nullptr, QStringLiteral("opponent")), {}};
}

std::optional<QString> CardsRematchProgress::line(const std::function<QString(const char*, const GameTextArgs&)>& text,
                                                  const std::function<QString(int)>& nameOf) const
{
    // This test also guards the dereference below: past it, either the own seat is ready or
    // firstAsker holds a seat. With three seats where only seat 1, another person, has asked,
    // missing is 2 and the line names seat 1.
    if (missing < 1 || (!ownReady && !firstAsker)) return std::nullopt;
    if (ownReady) return text("rematch_wait_n", {{QStringLiteral("n"), missing}});
    return text("wants_rematch", {{QStringLiteral("name"), nameOf(*firstAsker)}});
}

// Weighs each channel by the top's alpha and returns an opaque colour, so the bottom's own alpha
// is ignored. Black at alpha 51 over white: a is 0.2, and each channel becomes 255 * 0.8 = 204.
QRgb cardsOver(QRgb top, QRgb bottom)
{
    const double a = qAlpha(top) / 255.0;
    const auto mix = [a](int x, int y) { return int(std::lround(x * a + y * (1 - a))); };
    return qRgb(mix(qRed(top), qRed(bottom)), mix(qGreen(top), qGreen(bottom)), mix(qBlue(top), qBlue(bottom)));
}

void cardsResultFace(QWidget* row, const GameSeatInfo& seat)
{
    if (!seat.avatar) return;
    // The avatar maker may itself return null, which also leaves the row without a face. The disc
    // is placed by hand, outside any layout, so the row's content must keep clear of its left 44
    // px (10 + 34).
    if (QWidget* face = seat.avatar(row)) (new GameRoundFace(face, 34, row))->move(10, 8);
}

QVBoxLayout* cardsResultColumn(QWidget* sheet, bool won, double headerHeight, QColor darkWarm)
{
    auto* card = new CardsResultCard(won, headerHeight, darkWarm, sheet);
    // The sheet must not have a layout yet, as Qt does not replace an existing one. Zero margins
    // let the card fill the sheet.
    auto* outer = new QVBoxLayout(sheet);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(card);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(18, 18, 18, 18);
    column->setSpacing(8);
    return column;
}

} // namespace kavo::cards
