// The appearance settings' live preview.
#include "appearance/views/verad_appearance_preview.h"

#include "appearance/views/verad_theme_preview.h"
#include "session/appearance_settings.h"
#include "session/screen_context.h"
#include "settings/app_theme_text.h"
#include "settings/verad_settings_group.h"
#include "settings/verad_settings_texts.h"
#include "verad/verad_scope.h"
#include "verad/verad_theme_scope.h"
#include "verad/verad_visual_theme.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QVBoxLayout>

namespace kavo {

// The dot and the caption text, painted in the scope's colours.
class VeradAppearancePreview::Caption final : public QWidget {
public:
    // Shows the appearance now in force as a miniature chat above a caption with an accent dot.
    // The constructor builds both parts once, and refresh() then gives them new tokens and text
    // whenever the appearance, the configuration or the theme scope changes. The caption text is
    // composed by caption() from the state, while the colours come from the theme scope the widget
    // sits in.
    Caption() { veradWatchScopes(this); }
    void setText(const QString& text)
    {
        text_ = text;
        // The text is painted by hand, so a screen reader can learn it only through the accessible
        // name.
        setAccessibleName(text);
        update();
    }
    [[nodiscard]] QSize sizeHint() const override { return {200, 24}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const VeradTokens& tokens = VeradThemeScope::tokensOf(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(tokens.accentFill));
        // Centred vertically: at the hinted height of 24 the 14 px dot starts at 5.
        painter.drawEllipse(QRectF(0, (height() - 14) / 2.0, 14, 14));
        QFont font = this->font();
        font.setPixelSize(14);
        font.setWeight(QFont::Medium);
        painter.setFont(font);
        painter.setPen(QColor::fromRgba(tokens.ink));
        // The text starts at 24, which leaves 10 px after the dot. At a width of 200 it has 176 px
        // before it is elided.
        const QRectF box(24, 0, width() - 24, height());
        painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, QFontMetricsF(font).elidedText(text_, Qt::ElideRight, box.width()));
    }

private:
    QString text_;
};

VeradAppearancePreview::VeradAppearancePreview(const ScreenContext& context, QWidget* parent)
    : QWidget(parent), context_(context), caption_(new Caption)
{
    setObjectName(QStringLiteral("appearance-preview"));
    preview_ = new VeradThemePreview(VeradThemeScope::tokensOf(this), QStringLiteral("current"),
                                     veradSettingsText(context_.state, QStringLiteral("previewIncoming")),
                                     veradSettingsText(context_.state, QStringLiteral("previewOutgoing")), 112);
    preview_->setObjectName(QStringLiteral("appearance-live-preview"));
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(preview_);
    column->addWidget(caption_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(veradSettingsPanel(body));
    // The appearance slice covers the theme and mode names, the config slice the language they are
    // written in.
    context_.state.whenChanged(StateSlice::appearance | StateSlice::config, this, [this] { refresh(); });
    veradWatchScopes(this, [this] { refresh(); });
    // The caption has no text until this first call.
    refresh();
}

QString VeradAppearancePreview::caption() const
{
    const AppState& state = context_.state;
    // The stored name is turned into a theme value and back, so the text lookup gets the name
    // belonging to that value, not the raw stored string.
    const AppVisualTheme theme = appVisualThemeFromName(state.appearance().visualThemeName);
    return appThemeText(state.config().language(), appVisualThemeName(theme)) + QStringLiteral(" · ") +
           v69Text(state, appearanceModeName(state.appearance().appearanceMode));
}

void VeradAppearancePreview::refresh()
{
    // The miniature is handed its tokens, so a scope change has to be passed on here.
    preview_->setTokens(VeradThemeScope::tokensOf(this));
    caption_->setText(caption());
}

} // namespace kavo
