// The safety code view.
#include "contacts/safety_code_text.h"

#include "verad/verad_theme_scope.h"
#include "verad/verad_text_color.h"

#include <QFontDatabase>
#include <QLabel>
#include <QVBoxLayout>

namespace kavo {

// Lays out a code for comparison by eye while keeping the given string for code() and the
// accessible name. The constructor breaks the code into rows with lines(), turns them into rich
// text and adds a caption only for a non-empty label. Colours are read once, so a new theme needs
// a new view.
SafetyCodeText::SafetyCodeText(const QString& code, const QString& label, QWidget* parent)
    : QWidget(parent), code_(code)
{
    const VeradAppTheme& theme = VeradThemeScope::of(parent ? static_cast<QObject*>(parent) : this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    if (!label.isEmpty()) {
        auto* caption = new QLabel(label, this);
        QFont font = caption->font();
        font.setPixelSize(13);
        caption->setFont(font);
        veradSetTextColor(caption, theme.tokens.inkMuted);
        column->addWidget(caption);
    }
    codeLabel_ = new QLabel(this);
    codeLabel_->setObjectName(QStringLiteral("safety-code-digits"));
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setStyleHint(QFont::Monospace);
    mono.setPixelSize(16);
    mono.setLetterSpacing(QFont::AbsoluteSpacing, 1);
    codeLabel_->setFont(mono);
    // Rich text only for the line height; the copied selection is the plain code.
    codeLabel_->setTextFormat(Qt::RichText);
    // Escaped before the line breaks are inserted; in the other order the break tags would be
    // escaped too and appear as text.
    QString html = lines(code).toHtmlEscaped();
    html.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    codeLabel_->setText(QStringLiteral("<div style=\"line-height:150%\">") + html + QStringLiteral("</div>"));
    codeLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // Must follow the interaction flags: with keyboard selection QLabel sets click focus itself,
    // which would leave the code out of reach of the Tab key.
    codeLabel_->setFocusPolicy(Qt::StrongFocus);
    codeLabel_->setContextMenuPolicy(Qt::DefaultContextMenu);
    codeLabel_->setAccessibleName(label.isEmpty() ? code : label + QStringLiteral(": ") + code);
    veradSetTextColor(codeLabel_, theme.tokens.ink);
    column->addWidget(codeLabel_);
}

QString SafetyCodeText::lines(const QString& code)
{
    const QStringList groups = code.split(QLatin1Char(' '));
    QStringList rows;
    // Twelve groups give rows starting at 0, 4 and 8. With ten the last row holds two, as mid()
    // stops at the end of the list.
    for (qsizetype at = 0; at < groups.size(); at += 4) rows << groups.mid(at, 4).join(QLatin1Char(' '));
    return rows.join(QLatin1Char('\n'));
}

} // namespace kavo
