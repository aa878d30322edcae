// Every interface text key the program's code asks LocalText for has a text in every language: walked
// over the sources, so a key no table holds never reaches a screen as itself.
#include "texts/local_text.h"
#include "texts/text_tables.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace kavo;

namespace {

struct Asked {
    QString key;
    QString where;
};

// The literal keys handed to a LocalText (`t`, `texts`, `state.t()`, `LocalText(language)`) whole, each
// with the file and line that asks.
std::vector<Asked> askedKeys()
{
    const QRegularExpression call(
        QStringLiteral(R"re((?:\b(?:t|texts)|\bt\(\)|LocalText\([^()]*\))\.call\(QStringLiteral\("([^"]+)"\)\s*\))re"));
    std::vector<Asked> asked;
    const QString root = QStringLiteral(KAVO_APP_SOURCES);
    QDirIterator files(root, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (!file.open(QIODevice::ReadOnly)) continue;
        const QString text = QString::fromUtf8(file.readAll());
        for (auto it = call.globalMatch(text); it.hasNext();) {
            const auto match = it.next();
            const int line = int(text.left(match.capturedStart()).count(QLatin1Char('\n'))) + 1;
            asked.push_back({match.captured(1), QStringLiteral("%1:%2").arg(file.fileName().mid(root.size() + 1)).arg(line)});
        }
    }
    return asked;
}

} // namespace

TEST(TextKeys, EveryKeyTheCodeAsksForHasATextInEveryLanguage)
{
    const std::vector<Asked> asked = askedKeys();
    ASSERT_GT(asked.size(), 300u) << "the walk found the program's sources at " KAVO_APP_SOURCES;
    const auto& t = text_tables::tables();
    for (const Asked& a : asked) {
        const bool held = t.nine.contains(a.key) || t.three.contains(a.key);
        EXPECT_TRUE(held) << a.where.toStdString() << " asks for \"" << a.key.toStdString() << "\", which no table holds";
        if (!held) continue;
        for (const AppLanguage language : allAppLanguages)
            EXPECT_FALSE(LocalText(language).call(a.key).trimmed().isEmpty())
                << a.key.toStdString() << " in " << appLanguageName(language).toStdString();
    }
}
