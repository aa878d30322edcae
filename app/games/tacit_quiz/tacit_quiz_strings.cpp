// The quiz text book and its naming functions.
#include "games/tacit_quiz/tacit_quiz_strings.h"

namespace kavo::tacit {

const GameTextBook& tacitTexts()
{
    // Read once from a built-in asset and never changed: one constant for every installation.
    static const GameTextBook texts(QStringLiteral("tacit_quiz_text.json"));
    return texts;
}

QString tacitThemeName(const QWidget* context, const QString& theme)
{
    const QString key = QStringLiteral("theme_") + theme;
    return tacitText(context, tacitTexts().table().contains(key) ? key : QStringLiteral("theme_general"));
}

QString tacitModeName(const QWidget* context, const QString& mode)
{
    return tacitText(context, mode == QLatin1String("guess") ? QStringLiteral("mode_guess") : QStringLiteral("mode_match"));
}

QString tacitDuration(const QWidget* context, std::int64_t ms)
{
    if (ms < 60000) return tacitText(context, QStringLiteral("under_minute"));
    const std::int64_t minutes = ms / 60000;
    if (minutes < 60) return tacitText(context, QStringLiteral("minutes"), {{QStringLiteral("m"), minutes}});
    return tacitText(context, QStringLiteral("hours_minutes"),
                     {{QStringLiteral("h"), ms / 3600000}, {QStringLiteral("m"), minutes % 60}});
}

} // namespace kavo::tacit
