// The plain-text labels of the contact screens.
#include "contacts/contact_label.h"

#include "verad/verad_app_theme.h"
#include "verad/verad_scope.h"
#include "verad/verad_text_color.h"
#include "verad/verad_theme_scope.h"
#include "verad/verad_tokens.h"

namespace kavo {

// Keeps a text label in step with the theme it is shown in. The constructor and setMaxLines both
// end in restyle, which works out font, colour and height cap again from the stored role, weight
// and colour function. The scope watch runs the same method.
ContactLabel::ContactLabel(const QString& text, VeradTextRole role, Color color, QWidget* parent, int weight)
    : QLabel(parent), role_(role), color_(std::move(color)), weight_(weight)
{
    // Set before the text goes in, because QLabel by default guesses whether a string is rich
    // text.
    setTextFormat(Qt::PlainText);
    setText(text);
    setWordWrap(true);
    veradWatchScopes(this, [this] { restyle(); });
    restyle();
}

void ContactLabel::setMaxLines(int lines)
{
    maxLines_ = lines;
    restyle();
}

void ContactLabel::restyle()
{
    const VeradAppTheme& theme = VeradThemeScope::of(this);
    QFont font = theme.textTheme.styles[std::size_t(role_)].font();
    if (weight_ > 0) font.setWeight(QFont::Weight(weight_));
    setFont(font);
    veradSetTextColor(this, color_(theme.tokens));
    // With a line spacing of 20 and two lines the cap is 20 * 2 + 2 = 42.
    if (maxLines_ > 0) setMaximumHeight(QFontMetrics(font).lineSpacing() * maxLines_ + 2);
}

QRgb contactInk(const VeradTokens& tokens) { return tokens.ink; }
QRgb contactMuted(const VeradTokens& tokens) { return tokens.inkMuted; }
QRgb contactDanger(const VeradTokens& tokens) { return tokens.danger; }

} // namespace kavo
