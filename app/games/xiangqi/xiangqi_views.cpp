// The xiangqi move list, hint, captured tray and reason texts.
#include "games/xiangqi/xiangqi_views.h"

#include "games/shell/game_move_strip.h"
#include "games/shell/game_texts.h"
#include "games/xiangqi/xiangqi_game_summary.h"
#include "games/xiangqi/xiangqi_look.h"
#include "games/xiangqi/xiangqi_strings.h"
#include "verad/verad_tokens.h"

#include <QEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace kavo::xiangqi {

// Supplies the texts and small widgets around the board, all in the language of the widget given
// as context. The move list keeps both notations and chooses between them each time it shows them,
// so a change of language needs no new data from the caller. The captured tray computes its height
// and places its icons with the same row arithmetic, so the two must change together.
bool xiangqiUsesChineseNotation(const QWidget* context) { return gameLanguageOf(context) == QLatin1String("zh"); }

QString xiangqiReasonText(const QWidget* context, std::optional<std::string_view> reason, bool isDraw, bool inCheck)
{
    // The key names both a text and the table that holds it, so the same lookup serves xiangqi's
    // own words and the shared game texts.
    const std::optional<XiangqiTextKey> key = xiangqiReasonKey(reason, isDraw, inCheck);
    if (!key) return {};
    const QString name = QString::fromUtf8(key->key.data(), qsizetype(key->key.size()));
    return key->table == XiangqiTextTable::xiangqi ? xqTexts().text(context, name) : gameText(context, name);
}

XiangqiMoveList::XiangqiMoveList(QWidget* parent) : QWidget(parent), strip_(new GameMoveStrip(this))
{
    setObjectName(QStringLiteral("xiangqi-move-list"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(strip_);
    setFixedHeight(GameMoveStrip::kHeight);
    // Red's moves in the red of its pieces, a little lighter on a light page.
    strip_->setFirstPlayerInk([](const VeradTokens& t) {
        QColor red = QColor::fromRgba(kXiangqiRedInk);
        red.setAlphaF(t.isDark() ? 1.0f : 0.92f);
        return red.rgba();
    });
}

void XiangqiMoveList::setTexts(QStringList chinese, QStringList wxf)
{
    chinese_ = std::move(chinese);
    wxf_ = std::move(wxf);
    showTexts();
}

void XiangqiMoveList::showTexts() { strip_->setMoves(xiangqiUsesChineseNotation(this) ? chinese_ : wxf_); }

void XiangqiMoveList::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The choice of notation depends on the locale, so the stored lists are shown again once the
    // base class has handled the event.
    if (event->type() == QEvent::LocaleChange) showTexts();
}

XiangqiFirstHint::XiangqiFirstHint(bool done, StoreOpener store, QWidget* context, QWidget* parent)
    : GameCoachTip(Look{QString::fromLatin1(kPreference), VeradGlyph::select, 22, xqTexts().text(context, QStringLiteral("got_it")), true, done},
                   xqTexts().text(context, QStringLiteral("hint_first")), std::move(store), parent)
{
    setObjectName(QStringLiteral("xiangqi-first-hint"));
}

XiangqiCapturedTray::XiangqiCapturedTray(std::vector<Piece> pieces, QWidget* parent)
    : QWidget(parent), shown_(int(std::min<std::size_t>(pieces.size(), kShown)))
{
    setObjectName(QStringLiteral("xiangqi-captured"));
    // The icons are owned by the tray as its Qt children and get their places only in resizeEvent.
    for (int i = 0; i < shown_; ++i) new XiangqiPieceIcon(pieces[std::size_t(i)], kExtent, this);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

int XiangqiCapturedTray::heightForWidth(int width) const
{
    // With no icons there are no rows, and the formula below would give a height of -1.
    if (shown_ == 0) return 0;
    // Each icon takes 18 points and a gap of 1, but the last in a row needs no gap, hence the + 1
    // on the width. At width 100 that is 101 / 19 = 5 per row, so 16 icons fill 4 rows and 4 * 18
    // + 3 = 75 points. A tray narrower than one icon still counts one per row, which avoids a
    // division by zero.
    const int perRow = std::max(1, (width + 1) / (kExtent + 1));
    const int rows = (shown_ + perRow - 1) / perRow;
    return rows * kExtent + (rows - 1);
}

QSize XiangqiCapturedTray::sizeHint() const
{
    if (shown_ == 0) return {0, 0};
    return {shown_ * (kExtent + 1) - 1, kExtent};
}

void XiangqiCapturedTray::resizeEvent(QResizeEvent*)
{
    const int perRow = std::max(1, (width() + 1) / (kExtent + 1));
    int i = 0;
    // Places follow the order of the child list, which is the order of creation; raising or
    // lowering an icon would change its place. With 5 per row, index 7 lands in column 2 of row 1,
    // at (38, 19).
    for (QWidget* icon : findChildren<XiangqiPieceIcon*>(Qt::FindDirectChildrenOnly)) {
        icon->move((i % perRow) * (kExtent + 1), (i / perRow) * (kExtent + 1));
        ++i;
    }
}

} // namespace kavo::xiangqi
