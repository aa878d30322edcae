// Every game's words agree with their numbers: a count before a noun comes in the plural forms of each
// language, chosen by that count, so no screen reads "1 men" or "1 wins".
#include "base/json.h"
#include "games/shell/game_text_plural.h"
#include "games/shell/game_text_table.h"
#include "games/shell/game_texts.h"
#include "texts/plural_text.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QSet>

namespace kavo {
namespace {

// The games' own tables and the tables every game shares.
const QStringList kStems{
    QStringLiteral("chess"), QStringLiteral("xiangqi"), QStringLiteral("draughts"), QStringLiteral("gomoku"),
    QStringLiteral("connect4"), QStringLiteral("go"), QStringLiteral("hex"), QStringLiteral("reversi"),
    QStringLiteral("chinese_checkers"), QStringLiteral("ludo"), QStringLiteral("match3"), QStringLiteral("jigsaw"),
    QStringLiteral("tacit_quiz"), QStringLiteral("doudizhu"), QStringLiteral("paodekuai"), QStringLiteral("guandan"),
    QStringLiteral("riichi"), QStringLiteral("game"), QStringLiteral("hall"), QStringLiteral("game_chat"),
    QStringLiteral("classic_game"), QStringLiteral("match_game"), QStringLiteral("game_quality")};

// The column order of the nine-language tables.
const QStringList kLanguages{QStringLiteral("en"), QStringLiteral("zh"), QStringLiteral("ja"),
                             QStringLiteral("ko"), QStringLiteral("es"), QStringLiteral("fr"),
                             QStringLiteral("de"), QStringLiteral("pt"), QStringLiteral("ru")};

// Placeholders that hold a name, a colour or a time, never a count.
const QSet<QString> kNotCounts{QStringLiteral("name"), QStringLiteral("team"), QStringLiteral("side"),
                               QStringLiteral("c"), QStringLiteral("a"), QStringLiteral("b"),
                               QStringLiteral("turn"), QStringLiteral("rank"), QStringLiteral("time")};

// Counts that never fall below two where they are shown, with why.
const QSet<QString> kNeverOne{
    QStringLiteral("players_n"), QStringLiteral("players"), QStringLiteral("playersRange"), // a table seats two or more
    QStringLiteral("meta_players"), QStringLiteral("board_label"),
    QStringLiteral("handicap_n"),                                     // a handicap is two stones or more
    QStringLiteral("path_n"),                                         // a winning chain spans the board
    QStringLiteral("reason_no_progress"), QStringLiteral("reason_move_limit"), // the rule's fixed counts
    QStringLiteral("goal_free"), QStringLiteral("goal_score"), QStringLiteral("levels_offline"),
    QStringLiteral("pieces_n@jigsaw"), QStringLiteral("grid_n"), QStringLiteral("grid"), QStringLiteral("pieces"),
    QStringLiteral("resume_sub"), QStringLiteral("board_semantics"), // a puzzle has many pieces
    QStringLiteral("stars_total"),                                    // out of three stars a level
    QStringLiteral("intro_sub"), QStringLiteral("tacitCount"),       // a quiz has several questions
    QStringLiteral("issue_q_long"), QStringLiteral("issue_opt_long"), // the limits are long
    QStringLiteral("per_move"), QStringLiteral("scoring_left")};     // "s" is the unit of seconds

struct Row {
    QString table;
    QString key;
    QStringList texts;
};

// Every row of lists of texts in the file, nested tables included.
void collect(const QString& table, const Json& json, std::vector<Row>& rows)
{
    if (!json.is_object()) return;
    for (auto it = json.begin(); it != json.end(); ++it) {
        const Json& value = it.value();
        if (value.is_array() && !value.empty() && value.front().is_string()) {
            QStringList texts;
            for (const Json& text : value) texts.append(QString::fromStdString(text.is_string() ? text.get<std::string>() : std::string()));
            rows.push_back({table, QString::fromStdString(it.key()), texts});
        } else {
            collect(table, value, rows);
        }
    }
}

std::vector<Row> gameRows()
{
    std::vector<Row> rows;
    for (const QString& stem : kStems) {
        for (const QString& file : QStringList{stem + QStringLiteral("_text.json"), stem + QStringLiteral("_rules_text.json")}) {
            QFile data(QStringLiteral(":/texts/") + file);
            if (!data.open(QIODevice::ReadOnly)) continue;
            collect(stem, parseJson(data.readAll()), rows);
        }
    }
    return rows;
}

// "{n} moves": the count placeholder right before an English plural noun, or none.
std::optional<QString> countBeforePlural(const QString& english)
{
    static const QRegularExpression pattern(QStringLiteral(R"(\{(\w+)\}\s+([A-Za-z]+))"));
    static const QSet<QString> notNouns{QStringLiteral("is"), QStringLiteral("has"), QStringLiteral("was"),
                                        QStringLiteral("its"), QStringLiteral("vs")};
    // The form for most counts: the last one, or the only one.
    const QString most = english.section(u'|', -1);
    for (auto it = pattern.globalMatch(most); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const QString name = match.captured(1);
        const QString word = match.captured(2);
        if (kNotCounts.contains(name) || notNouns.contains(word)) continue;
        if (word.endsWith(u's') || word == u"men") return name;
    }
    return std::nullopt;
}

TEST(GameTextCounts, ACountBeforeANounReadsInItsPluralFormInEveryLanguage)
{
    const std::vector<Row> rows = gameRows();
    ASSERT_GT(rows.size(), 1000u);
    int counted = 0;
    for (const Row& row : rows) {
        if (row.texts.size() != kLanguages.size()) continue;
        const std::optional<QString> count = countBeforePlural(row.texts.front());
        if (!count || kNeverOne.contains(row.key) || kNeverOne.contains(QString(row.key + u'@' + row.table))) continue;
        ++counted;
        SCOPED_TRACE(QString(row.table + u'/' + row.key).toStdString());
        // The form is chosen by "n" or "count" only, so the noun's count must be one of them.
        EXPECT_TRUE(*count == u"n" || *count == u"count") << "the noun follows {" << count->toStdString() << "}";
        for (int column = 0; column < kLanguages.size(); ++column) {
            const QString& language = kLanguages[column];
            const QString& text = row.texts[column];
            // A language either words it without agreement ("Ходов: {n}") or gives all its forms.
            if (column == 0 || text.contains(u'|')) {
                EXPECT_EQ(text.count(u'|') + 1, pluralFormCount(language)) << language.toStdString() << ": " << text.toStdString();
            }
        }
        const QString one = fillGameText(u"en", row.texts.front(), {{*count, 1}});
        EXPECT_FALSE(one.contains(QRegularExpression(QStringLiteral(R"(\b1 (\w+s|men)\b)")))) << one.toStdString();
    }
    EXPECT_GT(counted, 10);
}

} // namespace
} // namespace kavo
