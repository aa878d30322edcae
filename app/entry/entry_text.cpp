// The entry screens' text lines.
#include "entry/entry_text.h"

#include "verad/verad_app_theme.h"
#include "verad/verad_text_color.h"

#include <QLabel>

namespace kavo {

namespace {

constexpr const char* kReservedProperty = "entryLineReserved";

bool reserved(const QLabel* label)
{
    return label->property(kReservedProperty).toBool();
}

// One line of the label's font, measured as the label measures its own text.
void fitReservedRoom(QLabel* label)
{
    if (!reserved(label)) return;
    QLabel line(QStringLiteral("X"));
    line.setFont(label->font());
    line.setWordWrap(label->wordWrap());
    label->setMinimumHeight(line.sizeHint().height());
}

} // namespace

QLabel* entryLabel(const QString& key, Qt::Alignment alignment, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(key);
    label->setAlignment(alignment);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    label->hide();
    return label;
}

void setEntryText(QLabel* label, const QString& text)
{
    if (label->text() != text) label->setText(text);
    label->setAccessibleName(text);
    label->setVisible(!text.isEmpty() || reserved(label));
}

void reserveEntryLine(QLabel* label)
{
    label->setProperty(kReservedProperty, true);
    fitReservedRoom(label);
    if (label->parentWidget()) label->show();
}

QRgb entryToneColor(const VeradAppTheme& theme, EntryTone tone)
{
    switch (tone) {
    case EntryTone::ink: return theme.tokens.ink;
    case EntryTone::muted: return theme.tokens.inkSecondary;
    case EntryTone::error: return theme.tokens.danger;
    case EntryTone::accent: return theme.tokens.accent;
    }
    return theme.tokens.ink;
}

void styleEntryLabel(QLabel* label, const VeradAppTheme& theme, VeradTextRole role, EntryTone tone)
{
    label->setFont(theme.textTheme[role].font());
    fitReservedRoom(label);
    veradSetTextColor(label, entryToneColor(theme, tone));
}

} // namespace kavo
