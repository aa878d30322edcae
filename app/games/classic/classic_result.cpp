#include "games/classic/classic_result.h"

#include "games/classic/classic_art.h"
#include "games/classic/classic_position.h"
#include "games/classic/game_motion.h"
#include "games/shell/game_sheet.h"
#include "games/shell/hall_texts.h"
#include "verad/gem_icon.h"
#include "verad/verad_animation.h"

#include <QEasingCurve>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace kavo {

namespace {

constexpr QSize kEmblemBox{116, 124};
// The gold symbol of a round without a win is 54 high: its box leaves room for the scale-in's overshoot
// only, so no empty band stands between it and the title (the trophy's box is as tall as its art).
constexpr QSize kSymbolBox{116, 64};

// The gold symbol of a round without a win, scaled about its centre for the scale-in.
class ResultSymbol final : public QWidget {
public:
    ResultSymbol(VeradGlyph glyph, QWidget* parent) : QWidget(parent), glyph_(glyph)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    void setScale(double scale)
    {
        scale_ = scale;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QPointF centre = QRectF(rect()).center();
        painter.translate(centre);
        painter.scale(scale_, scale_);
        painter.translate(-centre);
        paintGemIcon(painter, GemIconData::fromGlyph(glyph_), 54, 0xFFD69A32, {}, size(), devicePixelRatioF());
    }

private:
    VeradGlyph glyph_;
    double scale_ = 1;
};

QRgb secondaryOf(const VeradTokens& tokens) { return tokens.inkSecondary; }

} // namespace

KavoClassicResult::KavoClassicResult(AppState& state, bool won, bool draw, QString scoreLine, QString title,
                                     std::function<void()> onAgain, QWidget* parent)
    : QWidget(parent), state_(state), trophy_(won && !draw)
{
    setObjectName(QStringLiteral("classic-result"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 16, 0, 16);
    layout->setSpacing(0);

    if (trophy_) {
        auto* emblem = new GameVictoryEmblem;
        emblem->setFixedSize(kEmblemBox);
        emblem_ = emblem;
    } else {
        auto* symbol = new ResultSymbol(draw ? VeradGlyph::people : VeradGlyph::games, nullptr);
        symbol->setFixedSize(kSymbolBox);
        emblem_ = symbol;
    }
    emblem_->setObjectName(QStringLiteral("classic-result-emblem"));
    // Quiet under reduced motion or without a win; a draw never throws confetti.
    // Without a win the burst stays quiet: it needs no more room than the symbol.
    burst_ = new GameVictoryBurst(emblem_, !won || draw || classicReduceMotion(state, parent), this,
                                  trophy_ ? GameVictoryBurst::kSize : QSize(GameVictoryBurst::kSize.width(), kSymbolBox.height()));
    layout->addWidget(burst_, 0, Qt::AlignHCenter);
    layout->addSpacing(8);

    auto* heading = gameSheetText(title, 22, 800, classic::inkOf, Qt::AlignHCenter, this);
    heading->setObjectName(QStringLiteral("classic-result-title"));
    layout->addWidget(heading);
    auto* score = gameSheetText(scoreLine, 15, 400, secondaryOf, Qt::AlignHCenter, this);
    score->setObjectName(QStringLiteral("classic-result-score"));
    layout->addWidget(score);
    layout->addSpacing(12);

    again_ = gameSheetButton(gameQualityText(state, QStringLiteral("again")), QStringLiteral("classic-again"), true, this);
    again_->setEnabled(static_cast<bool>(onAgain));
    if (onAgain) connect(again_, &QPushButton::clicked, this, [onAgain] { onAgain(); });
    layout->addWidget(again_, 0, Qt::AlignHCenter);

    scale_ = new VeradAnimation(this, kScaleFrom, [this] {
        const double s = scale_->value();
        if (trophy_)
            static_cast<GameVictoryEmblem*>(emblem_)->setScale(s);
        else
            static_cast<ResultSymbol*>(emblem_)->setScale(s);
    });
}

double KavoClassicResult::emblemScale() const { return scale_->value(); }

void KavoClassicResult::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (started_) return;
    started_ = true;
    if (classicReduceMotion(state_, this)) {
        scale_->jumpTo(1);
    } else {
        QEasingCurve overshoot(QEasingCurve::OutBack);
        scale_->animateTo(1, kScaleIn, overshoot);
    }
}

bool ClassicResultSlot::renew(const QString& status, const QString& shape)
{
    if (status == u"playing") {
        classic::dropLater(shown_.data());
        shape_.clear();
        return false;
    }
    if (shown_ && shape == shape_) return false;
    classic::dropLater(shown_.data());
    shape_ = shape;
    return true;
}

} // namespace kavo
