/*
 * Turns the personal details that are set into labelled lines and shows them as a column of
 * labels. A single helper decides which details count as set and in what order they come; the text
 * list, the test for emptiness and the widget all build on it, so they cannot disagree. The widget
 * takes language and details once, at construction, and does not follow later changes.
 */
#include "profile/personal_details_summary.h"

#include "profile/profile_texts.h"
#include "session/app_state.h"

#include <QLabel>
#include <QVBoxLayout>

namespace kavo {

namespace {

struct Line {
    // Serves twice: as the text key of the line's label and as the ending of the widget's object
    // name.
    const char* key;
    QString value;
};

std::vector<Line> setLines(AppLanguage language, const PersonalDetails& details)
{
    std::vector<Line> lines;
    // Tests for presence, not for the value, so an age of 0 would still give a line.
    if (details.age) lines.push_back({"age", QString::number(*details.age)});
    // The stored gender is itself a text key and is translated, while country and city are shown
    // as entered, without outer spaces.
    if (!details.gender.isEmpty()) lines.push_back({"gender", profileDetailText(language, details.gender)});
    if (!details.country.trimmed().isEmpty()) lines.push_back({"country", details.country.trimmed()});
    if (!details.city.trimmed().isEmpty()) lines.push_back({"city", details.city.trimmed()});
    return lines;
}

} // namespace

QStringList PersonalDetailsSummary::lines(AppLanguage language, const PersonalDetails& details)
{
    QStringList texts;
    for (const Line& line : setLines(language, details))
        texts << profileDetailText(language, QString::fromLatin1(line.key)) + QStringLiteral(": ") + line.value;
    return texts;
}

// The language changes only the wording, not the number of lines, so any would do here.
bool PersonalDetailsSummary::hasAny(const PersonalDetails& details) { return !setLines(AppLanguage::en, details).empty(); }

PersonalDetailsSummary::PersonalDetailsSummary(const AppState& state, const PersonalDetails& details, QWidget* parent)
    : QWidget(parent)
{
    const AppLanguage language = state.config().language();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    QFont font = this->font();
    font.setPixelSize(13);
    // The labels hold HTML for the sake of the line height, so the whole line is escaped first; a
    // city stored as "<b>" then shows those characters instead of acting as markup.
    for (const Line& line : setLines(language, details)) {
        // White on the showcase picture, whatever the theme.
        auto* label = new QLabel(QStringLiteral("<div style=\"line-height:135%\">%1</div>")
                                     .arg(QString(profileDetailText(language, QString::fromLatin1(line.key)) + QStringLiteral(": ") + line.value)
                                              .toHtmlEscaped()));
        label->setObjectName(QStringLiteral("public-profile-") + QString::fromLatin1(line.key));
        label->setFont(font);
        label->setAlignment(Qt::AlignRight);
        label->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
        column->addWidget(label, 0, Qt::AlignRight);
    }
    // Lets the column shrink but not grow past its size hint, so it stays as narrow as its longest
    // line.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Maximum);
}

} // namespace kavo
