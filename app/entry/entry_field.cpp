// The entry screens' fields.
#include "entry/entry_field.h"

#include "entry/entry_text.h"
#include "verad/verad_glyph_icon.h"
#include "verad/verad_scope.h"
#include "verad/verad_text_field.h"
#include "verad/verad_theme_scope.h"

#include <QAction>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QProxyStyle>
#include <QVBoxLayout>

namespace kavo {

namespace {

// Builds and adjusts the entry fields through free functions that keep their state on the widgets
// themselves. makeEntryField creates the field, labelledEntryField may then wrap it in a box with
// a label, and setEntryFieldLabel finds that label again through a dynamic property on the field.
// Wrap a field before setting its label, or the text lands in the placeholder.
constexpr int kGlyphSize = 20;
constexpr const char* kLabelProperty = "entryFieldLabel";

// Dots ("•") in place of the characters, whatever the platform's style would draw.
class DotsStyle final : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget, QStyleHintReturn* data) const override
    {
        if (hint == QStyle::SH_LineEdit_PasswordCharacter) return 0x2022;
        return QProxyStyle::styleHint(hint, option, widget, data);
    }
};

void paintLeadingGlyph(QLineEdit* field, QAction* lead, VeradGlyph glyph)
{
    const double ratio = 2;
    // At ratio 2 the pixmap holds 40 by 40 pixels but is painted in 20 by 20 logical units, which
    // keeps the glyph sharp on dense screens.
    QPixmap pixmap(QSize(kGlyphSize, kGlyphSize) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    {
        // The inner block ends the painter before the pixmap is shared with the icon.
        QPainter painter(&pixmap);
        paintVeradGlyph(painter, glyph, QSizeF(kGlyphSize, kGlyphSize), VeradThemeScope::tokensOf(field).inkSecondary, ratio);
    }
    lead->setIcon(QIcon(pixmap));
}

} // namespace

VeradTextField* makeEntryField(const QString& key, VeradGlyph glyph, bool secret, QWidget* parent)
{
    auto* field = new VeradTextField(QString(), parent);
    field->setObjectName(key);
    QAction* lead = field->addAction(QIcon(), QLineEdit::LeadingPosition);
    if (secret) {
        // Nothing typed here goes to an input method's dictionary or shows in the clear.
        field->setInputMethodHints(Qt::ImhSensitiveData | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase | Qt::ImhHiddenText);
        auto* dots = new DotsStyle;
        // setStyle does not take ownership, so the field becomes the parent and the style is
        // deleted along with it.
        dots->setParent(field);
        field->setStyle(dots);
        field->setEchoMode(QLineEdit::Password);
    } else {
        field->setInputMethodHints(Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
    }
    // The glyph's colour is baked into the pixmap, so the icon has to be painted again when the
    // scope changes; the direct call below paints the first one.
    veradWatchScopes(field, [field, lead, glyph] { paintLeadingGlyph(field, lead, glyph); });
    paintLeadingGlyph(field, lead, glyph);
    return field;
}

QWidget* labelledEntryField(VeradTextField* field)
{
    // The box takes the field's present parent, so this must come before the field is moved into
    // the box. A field named "account" gives "account-box" and "account-label".
    auto* box = new QWidget(field->parentWidget());
    box->setObjectName(field->objectName() + QStringLiteral("-box"));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto* label = new QLabel(box);
    label->setObjectName(field->objectName() + QStringLiteral("-label"));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    // The field speaks its label itself; the line is for the eye.
    label->setBuddy(field);
    label->setContentsMargins(14, 0, 14, 0);
    column->addWidget(label);
    field->setParent(box);
    column->addWidget(field);
    const auto style = [label] { styleEntryLabel(label, VeradThemeScope::of(label), VeradTextRole::labelMedium, EntryTone::muted); };
    veradWatchScopes(label, style);
    style();
    // Stored as a QObject pointer, the type setEntryFieldLabel reads back before casting to
    // QLabel.
    field->setProperty(kLabelProperty, QVariant::fromValue<QObject*>(label));
    return box;
}

void setEntryFieldLabel(QLineEdit* field, const QString& label)
{
    // A field that was never wrapped has no such property; the value is then null, the cast yields
    // null and the placeholder is used.
    if (auto* line = qobject_cast<QLabel*>(field->property(kLabelProperty).value<QObject*>())) line->setText(label);
    else field->setPlaceholderText(label);
    field->setAccessibleName(label);
}

void setEntryFieldHidden(QLineEdit* field, bool hidden)
{
    field->setEchoMode(hidden ? QLineEdit::Password : QLineEdit::Normal);
    const Qt::InputMethodHints hints = field->inputMethodHints();
    // Only the hidden-text hint is switched, so a secret field shown in the clear still counts as
    // sensitive data and gets no predictions.
    field->setInputMethodHints(hidden ? hints | Qt::ImhHiddenText : hints & ~Qt::ImhHiddenText);
}

bool entryFieldHidden(const QLineEdit* field)
{
    // Any echo mode other than Normal counts as hidden, not just Password.
    return field->echoMode() != QLineEdit::Normal;
}

void wipeEntryField(QLineEdit* field)
{
    // clear() keeps the removed text as an undo step; setText starts a fresh history.
    field->setText(QString());
}

} // namespace kavo
