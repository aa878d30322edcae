// The empty detail pane.
#include "home/verad_conversation_placeholder.h"

#include "session/app_state.h"
#include "texts/nine_language_table.h"
#include "verad/verad_glyph_icon.h"
#include "verad/verad_scope.h"
#include "verad/verad_text_fit.h"
#include "verad/verad_theme_scope.h"

#include <QPainter>

#include <algorithm>

namespace kavo {

// Paints a pane with a disc and glyph over a title and a body text, all as one centred block.
// follow() fetches both texts in the current language and asks for a repaint, at construction and
// after each config or scope change. paintEvent measures fonts and boxes anew every time, so no
// stored layout has to be renewed when the width or the theme changes.
QString veradShellText(const AppState& state, const QString& key)
{
    // A static local, read at the first call and kept for the life of the process. The language is
    // chosen at each lookup, so a language change does not need the table read again.
    static const NineLanguageTable table = readNineLanguageTable(QStringLiteral("verad_shell_text.json"));
    return nineLanguageText(table, state.config().language(), key);
}

VeradConversationPlaceholder::VeradConversationPlaceholder(const ScreenContext& context, QWidget* parent)
    : QWidget(parent), context_(context)
{
    setObjectName(QStringLiteral("conversation-pane-empty"));
    veradWatchScopes(this, [this] { follow(); });
    context_.state.whenChanged(StateSlice::config, this, [this] { follow(); });
    follow();
}

void VeradConversationPlaceholder::follow()
{
    title_ = veradShellText(context_.state, QStringLiteral("paneEmptyTitle"));
    body_ = veradShellText(context_.state, QStringLiteral("paneEmptyBody"));
    // The texts are painted and not held by labels, so a screen reader gets them only through the
    // name and the description.
    setAccessibleName(title_);
    setAccessibleDescription(body_);
    update();
}

void VeradConversationPlaceholder::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const VeradTokens& tokens = VeradThemeScope::tokensOf(this);
    painter.fillRect(rect(), QColor::fromRgba(tokens.canvas));
    VeradTextStyle titleStyle = VeradThemeScope::of(this).textTheme[VeradTextRole::titleMedium];
    titleStyle.size = 17;
    titleStyle.weight = 600;
    const QFont titleFont = veradContextFont(this, titleStyle);
    const QFont bodyFont = veradContextFont(this, VeradThemeScope::of(this).textTheme[VeradTextRole::bodyMedium]);
    // Disc, title and body as one block, centred on the pane.
    constexpr int disc = 72;
    // Leaves 32 px free at each side; a pane narrower than 64 px gets a width of 0 and not a
    // negative one.
    const int textWidth = std::max(0, width() - 64);
    const QRect titleBox = QFontMetrics(titleFont).boundingRect(QRect(0, 0, textWidth, 10'000), Qt::AlignHCenter | Qt::TextWordWrap, title_);
    const QRect bodyBox = QFontMetrics(bodyFont).boundingRect(QRect(0, 0, textWidth, 10'000), Qt::AlignHCenter | Qt::TextWordWrap, body_);
    const int block = disc + 16 + titleBox.height() + 6 + bodyBox.height();
    // In a pane 600 px high with a title of 20 and a body of 18, the block is 72 + 16 + 20 + 6 +
    // 18 = 132 and starts at 234; the title then stands at 322 and the body at 348. A block higher
    // than the pane starts above it and is cut at both ends.
    int y = (height() - block) / 2;
    const QRectF discRect((width() - disc) / 2.0, y, disc, disc);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(tokens.accentSoftOpaque()));
    painter.drawEllipse(discRect);
    // The glyph is 32 px wide and high, so its origin lies 16 px back from the disc's centre. The
    // saved state keeps this shift away from the texts drawn afterwards.
    painter.save();
    painter.translate(discRect.center() - QPointF(16, 16));
    paintVeradGlyph(painter, VeradGlyph::chat, QSizeF(32, 32), tokens.accent, devicePixelRatioF());
    painter.restore();
    y += disc + 16;
    painter.setFont(titleFont);
    painter.setPen(QColor::fromRgba(tokens.ink));
    painter.drawText(QRect(32, y, textWidth, titleBox.height()), Qt::AlignHCenter | Qt::TextWordWrap, title_);
    y += titleBox.height() + 6;
    painter.setFont(bodyFont);
    painter.setPen(QColor::fromRgba(tokens.inkMuted));
    painter.drawText(QRect(32, y, textWidth, bodyBox.height()), Qt::AlignHCenter | Qt::TextWordWrap, body_);
}

} // namespace kavo
