#include "conversation/bubble_retry_button.h"

#include "verad/verad_buttons.h"
#include "verad/verad_scope.h"
#include "verad/verad_theme_scope.h"

namespace kavo {

QAbstractButton* makeBubbleRetryButton(const QString& label, const QString& name, QWidget* parent,
                                       std::function<void()> onRetry)
{
    auto* retry = new VeradRoundButton(VeradGlyph::refresh, label, VeradRoundLook{}, parent);
    retry->setObjectName(name);
    retry->setToolTip(label);
    retry->setFixedSize(36, 36);
    const auto applyLook = [retry] {
        VeradRoundLook look;
        look.diameter = 36;
        look.glyphSize = 22;
        look.glyphColor = VeradThemeScope::tokensOf(retry).danger;
        retry->setLook(look);
    };
    // The scopes tell only of later changes: the look of the theme it is made in is set now.
    applyLook();
    veradWatchScopes(retry, applyLook);
    QObject::connect(retry, &QAbstractButton::clicked, retry, [onRetry = std::move(onRetry)] {
        if (onRetry) onRetry();
    });
    return retry;
}

} // namespace kavo
