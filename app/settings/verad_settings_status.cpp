// The settings home's status banner: the status text on the warning fill, following the state.
#include "settings/verad_settings_status.h"

#include "session/app_state.h"
#include "session/screen_context.h"
#include "settings/verad_settings_text_block.h"
#include "verad/verad_scope.h"
#include "verad/verad_text_fit.h"
#include "verad/verad_theme_scope.h"

#include <QPainter>
#include <QWidget>

#include <cmath>

namespace kavo {
namespace {

// Paints the state's status text on a rounded warning fill, at a height that follows the width.
// Measuring and painting both take their text from block(), which reads the state and theme
// afresh, so no stored copy can go stale. The widget is returned without a parent, so the caller
// has to take it over.
class StatusBanner final : public QWidget {
public:
    explicit StatusBanner(const ScreenContext& context) : context_(context)
    {
        setObjectName(QStringLiteral("v2-status"));
        setAccessibleName(context_.state.status());
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
        veradWatchScopes(this);
        context_.state.whenChanged(StateSlice::status, this, [this] {
            setAccessibleName(context_.state.status());
            // A new text may wrap to another number of lines, so the layout has to ask for the
            // height again before the repaint is enough.
            updateGeometry();
            update();
        });
    }

    bool hasHeightForWidth() const override { return true; }
    // The 32 and 24 are the paddings paintEvent() uses, 16 at each side and 12 above and below. At
    // width 320 the text wraps at 288; a text 39.2 high gives 40 + 24 = 64.
    int heightForWidth(int width) const override { return int(std::ceil(block().height(width - 32))) + 24; }
    QSize sizeHint() const override { return {320, heightForWidth(320)}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(VeradThemeScope::tokensOf(this).warningFill));
        painter.drawRoundedRect(QRectF(rect()), 16, 16);
        block().paint(painter, QPointF(16, 12), width() - 32, layoutDirection());
    }

private:
    [[nodiscard]] VeradTextBlock block() const
    {
        const VeradAppTheme& theme = VeradThemeScope::of(this);
        return {context_.state.status(), veradContextFont(this, theme.textTheme[VeradTextRole::bodyMedium]),
                theme.tokens.onWarning, std::nullopt};
    }

    ScreenContext context_;
};

} // namespace

QWidget* veradSettingsStatusBanner(const ScreenContext& context) { return new StatusBanner(context); }

} // namespace kavo
