// The riichi rules sheet: its own text table and languages, the eight pages with their button, swipes
// and keys, the sheet's height, the yaku rows' values and tags, the riichi page's one river line, and
// the pictures' tiles read out.
#include "games/riichi/riichi_rules_pictures.h"
#include "games/riichi/riichi_rules_sheet.h"
#include "games/riichi/riichi_tile_faces.h"
#include "games/shell/game_registries.h"
#include "games/shell/game_texts.h"
#include "tests/games/shell/game_shell_fixture.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLocale>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>

using namespace kavo;
namespace mj = kavo::riichi;

namespace {

// Opens the riichi rules sheet in the shell's test window, steps time by hand with advance, and
// checks what the sheet shows and how it closes. The fixture's sheet and inSheet look the open
// sheet up afresh on each call, so the tests hold no pointer to a sheet across its closing. Where
// closing matters, closedAfter wraps the sheet's task so that its readiness can be asked; the
// other tests only keep the task in a local. The yaku, river and dora tests skip the sheet and
// build one page's picture directly.
class RiichiRulesFixture : public test::GameShellTest {
protected:
    RiichiRulesFixture() : GameShellTest(std::chrono::milliseconds(16)) {}
    RulesSheetFrame* sheet() const
    {
        // Deferred deletions wait for an event loop, so they are delivered here; otherwise a sheet
        // that has already closed could still be found as a child of the window.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const QList<RulesSheetFrame*> open = window.findChildren<RulesSheetFrame*>();
        return open.isEmpty() ? nullptr : open.back();
    }
    // Gives null both when no sheet is open and when the key is absent, so callers assert on the
    // result before using it.
    template <typename T = QWidget>
    T* inSheet(const QString& key) const
    {
        return sheet() ? sheet()->findChild<T*>(key) : nullptr;
    }
};

using RiichiRules = RiichiRulesFixture;

// A finished void task carries no value to test, so this one ends in true. The task is taken by
// value and moved, which keeps it alive in this coroutine's frame while the sheet is open.
QCoro::Task<bool> closedAfter(QCoro::Task<void> task)
{
    co_await std::move(task);
    co_return true;
}

TEST_F(RiichiRules, AnUnknownLanguageAndNoLocaleReadEnglish)
{
    EXPECT_EQ(mj::riichiRulesText(nullptr, QStringLiteral("flow_t")), QStringLiteral("How a hand goes"));
    window.setLocale(QLocale(QLocale::Swahili, QLocale::Kenya));
    EXPECT_EQ(mj::riichiRulesText(&window, QStringLiteral("flow_t")), QStringLiteral("How a hand goes"));
    // The separators belong to the translated text: English brings its own leading space and plain
    // brackets, Japanese full-width brackets and no space. Code that joins this text to a value
    // must not add a space.
    EXPECT_EQ(mj::riichiRulesText(&window, QStringLiteral("open_n"), {{QStringLiteral("n"), 1}}), QStringLiteral(" (1 open)"));
    window.setLocale(QLocale(QLocale::Japanese, QLocale::Japan));
    EXPECT_EQ(mj::riichiRulesText(&window, QStringLiteral("flow_t")), QStringLiteral("対局の流れ"));
    EXPECT_EQ(mj::riichiRulesText(&window, QStringLiteral("open_n"), {{QStringLiteral("n"), 1}}), QStringLiteral("（鳴き1翻）"));
    // The table is whole: every row of nine columns.
    for (const QString& key : mj::riichiRulesTable().keys()) EXPECT_EQ(mj::riichiRulesTable().row(key).size(), 9) << key.toStdString();
    // Each page id needs a title and a body row, for instance flow_t and flow_b for the page flow.
    // A new page without both fails here.
    for (const QString& id : mj::riichiRulePageIds())
        for (const char* end : {"_t", "_b"}) EXPECT_TRUE(mj::riichiRulesTable().contains(id + QLatin1String(end))) << id.toStdString();
    // The sheet in a language outside the nine shows English throughout.
    window.setLocale(QLocale(QLocale::Swahili, QLocale::Kenya));
    auto opening = mj::showRiichiRules(&window);
    static_cast<void>(opening);
    advance(400);
    ASSERT_NE(sheet(), nullptr);
    EXPECT_EQ(sheet()->button()->text(), QStringLiteral("→"));
    auto* picture = inSheet(QStringLiteral("riichi-rules-picture-flow"));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->accessibleName(), QStringLiteral("How a hand goes"));
}

TEST_F(RiichiRules, TheButtonMovesOnePageUntilTheLastWhereDoneCloses)
{
    auto closing = closedAfter(mj::showRiichiRules(&window));
    advance(400);
    ASSERT_NE(sheet(), nullptr);
    EXPECT_EQ(sheet()->pageCount(), 8);
    EXPECT_EQ(sheet()->button()->objectName(), QStringLiteral("riichi-rules-next"));
    // Eight pages need seven turns: the clicks on pages 0 to 6 move on by one, and the last of
    // them lands on page 7.
    for (int page = 0; page < 7; ++page) {
        EXPECT_EQ(sheet()->page(), page);
        EXPECT_EQ(sheet()->button()->text(), QStringLiteral("→"));
        sheet()->button()->click();
        // Waits a little longer than one turn, so the next click meets a settled page.
        advance(RulesSheetFrame::kTurnMillis + 80);
        EXPECT_FALSE(closing.isReady());
    }
    EXPECT_EQ(sheet()->page(), 7);
    // This label comes from the shell's shared texts, not from the riichi rules table.
    EXPECT_EQ(sheet()->button()->text(), gameText(&window, QStringLiteral("done")));
    // Swiping back from the last page turns the button back into the arrow.
    QWidget* pager = inSheet(QStringLiteral("rules-pager"));
    ASSERT_NE(pager, nullptr);
    // The drag starts in the middle and goes right, which brings the previous page back. On a
    // pager 400 wide it runs from 200 through 300 to 396, so the release still falls inside.
    const QPoint middle(pager->width() / 2, pager->height() / 2);
    QTest::mousePress(pager, Qt::LeftButton, {}, middle);
    QTest::mouseMove(pager, middle + QPoint(pager->width() / 4, 0));
    QTest::mouseMove(pager, middle + QPoint(pager->width() / 2 - 4, 0));
    QTest::mouseRelease(pager, Qt::LeftButton, {}, middle + QPoint(pager->width() / 2 - 4, 0));
    advance(400);
    EXPECT_EQ(sheet()->page(), 6);
    EXPECT_EQ(sheet()->button()->text(), QStringLiteral("→"));
    // From page 6 the first click only returns to page 7; the second is the one that closes.
    sheet()->button()->click();
    advance(400);
    sheet()->button()->click();
    advance(600);
    EXPECT_TRUE(closing.isReady());
}

TEST_F(RiichiRules, LeftAndRightTurnThePagesAndEscapeCloses)
{
    auto closing = closedAfter(mj::showRiichiRules(&window));
    advance(400);
    ASSERT_NE(sheet(), nullptr);
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(sheet(), Qt::Key_Right);
        advance(400);
    }
    EXPECT_EQ(sheet()->page(), 3);
    QTest::keyClick(sheet(), Qt::Key_Left);
    advance(400);
    EXPECT_EQ(sheet()->page(), 2);
    // Escape goes to whichever widget holds the focus, as a real key press would, and to the sheet
    // itself if none does.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : sheet(), Qt::Key_Escape);
    advance(600);
    EXPECT_TRUE(closing.isReady());
}

TEST_F(RiichiRules, TheSheetIsEightySixHundredthsOfTheHeightWithin480And760)
{
    const RulesSheetOptions options = mj::riichiRulesOptions();
    // At 500 the share is 430, raised to the minimum of 480; at 700 it is 602, within the limits;
    // at 1000 it is 860, cut to the maximum of 760.
    EXPECT_EQ(RulesSheetFrame::cardHeight(options, 500), 480);
    EXPECT_EQ(RulesSheetFrame::cardHeight(options, 700), 602);
    EXPECT_EQ(RulesSheetFrame::cardHeight(options, 1000), 760);
    window.resize(420, 700);
    auto opening = mj::showRiichiRules(&window);
    static_cast<void>(opening);
    advance(400);
    ASSERT_NE(sheet(), nullptr);
    // The card on screen must agree with the static calculation for the same window height of 700.
    EXPECT_EQ(sheet()->card->height(), 602);
}

TEST_F(RiichiRules, EveryPageIsKeyedByItsIdAndTheRegistryOpensTheSheet)
{
    GameRulesSheets sheets;
    mj::registerRiichiRulesSheet(sheets);
    const GameRulesSheet* found = sheets.find(QStringLiteral("mahjong_riichi"));
    ASSERT_NE(found, nullptr);
    auto opening = (*found)(&window, GameRulesRequest{});
    static_cast<void>(opening);
    advance(400);
    ASSERT_NE(sheet(), nullptr);
    // The loop never turns a page, so all pages and their pictures must exist as soon as the sheet
    // is open.
    for (const QString& id : mj::riichiRulePageIds()) {
        auto* page = inSheet<QScrollArea>(QStringLiteral("riichi-rules-") + id);
        ASSERT_NE(page, nullptr) << id.toStdString();
        EXPECT_NE(page->findChild<QWidget*>(QStringLiteral("riichi-rules-picture-") + id), nullptr);
    }
}

TEST_F(RiichiRules, YakuRowsShowBracketsOnlyWhereTheOpenValueDiffersAndTagClosedOnlyYaku)
{
    struct Case {
        const char* id;
        const char* value;
        bool closedOnly;
    };
    const Case cases[] = {
        {"riichi", "1 han", true},          {"tanyao", "1 han", false},        {"pinfu", "1 han", true},
        {"haku", "1 han", false},           {"iipeikou", "1 han", true},       {"sanshoku", "2 han (1 open)", false},
        {"ittsu", "2 han (1 open)", false}, {"toitoi", "2 han", false},        {"chiitoitsu", "2 han", true},
        {"honitsu", "3 han (2 open)", false}, {"chinitsu", "6 han (5 open)", false}, {"daisangen", "Yakuman", false},
    };
    // The loop below walks both lists with one index, so equal lengths are required first. The
    // order counts too: a new yaku needs its case at the same position.
    ASSERT_EQ(mj::riichiRuleYaku().size(), std::size(cases));
    mj::RiichiRulesIllustration picture(QStringLiteral("yaku"), &window);
    std::size_t i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const mj::RiichiRuleYaku& yaku = mj::riichiRuleYaku()[i++];
        EXPECT_EQ(QString::fromLatin1(yaku.id), QString::fromLatin1(c.id));
        EXPECT_EQ(mj::riichiRuleYakuValue(u"en", yaku), QString::fromUtf8(c.value));
        const QString id = QString::fromLatin1(c.id);
        QWidget* value = picture.findChild<QWidget*>(QStringLiteral("riichi-rules-value-") + id);
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(value->accessibleName(), QString::fromUtf8(c.value));
        QWidget* tag = picture.findChild<QWidget*>(QStringLiteral("riichi-rules-closed-") + id);
        // Tag and bracket are separate: riichi has the tag alone, sanshoku the bracket alone
        // because its open value drops from 2 to 1, and toitoi neither.
        EXPECT_EQ(tag != nullptr, c.closedOnly);
        if (tag) {
            EXPECT_EQ(tag->accessibleName(), QStringLiteral("closed only"));
        }
    }
    // Daisangen's yakuman is drawn in red.
    picture.resize(560, picture.sizeHint().height());
    picture.show();
    QCoreApplication::processEvents();
    QWidget* yakuman = picture.findChild<QWidget*>(QStringLiteral("riichi-rules-value-daisangen"));
    const QImage shown = yakuman->grab().toImage();
    bool red = false;
    for (int y = 0; y < shown.height() && !red; ++y)
        for (int x = 0; x < shown.width() && !red; ++x) {
            const QColor c = shown.pixelColor(x, y);
            // The limits leave room for shades at the glyph edges: (200, 50, 60) counts as red,
            // while black fails on red and white on green.
            red = c.red() > 150 && c.green() < 90 && c.blue() < 110;
        }
    EXPECT_TRUE(red);
}

TEST_F(RiichiRules, TheRiichiPageShowsOneRiverLineWithTheSidewaysSouthAndTheM2)
{
    mj::RiichiRulesIllustration picture(QStringLiteral("riichi"), &window);
    auto* river = picture.findChild<mj::RiichiRiver*>(QStringLiteral("riichi-rules-river"));
    ASSERT_NE(river, nullptr);
    QWidget* line = picture.findChild<QWidget*>(QStringLiteral("riichi-rules-river-line"));
    ASSERT_NE(line, nullptr);
    const double w = 22;
    // With w at 22 the width is 158.4 and the height about 34.69, which toSize rounds to 158 by
    // 35.
    EXPECT_EQ(line->size(), QSizeF(7.2 * w, w / 0.76 + 0.17 * w + 2).toSize());
    const auto& placed = river->placed();
    ASSERT_EQ(placed.size(), 6u);
    QStringList codes;
    for (const mj::RiichiPlacedTile& tile : placed) {
        codes << tile.look.tile.value_or(QString());
        // Every tile lies within the one line shown.
        EXPECT_LT(tile.at.y(), line->height() - 2);
        // A sideways tile takes more width than an upright one, so its look is passed on. The half
        // pixel covers the rounding of the line's width from 158.4 to 158.
        EXPECT_LE(tile.at.x() + mj::riichiTileSize(w, tile.look.sideways).width(), line->width() + 0.5);
    }
    EXPECT_EQ(codes, (QStringList{"z4", "m9", "s1", "p8", "z6", "m2"}));
    // Index 4 is the z6, the only tile checked to lie sideways; the m2 after it must be upright
    // again and further right.
    EXPECT_TRUE(placed[4].look.sideways);
    EXPECT_FALSE(placed[5].look.sideways);
    EXPECT_GT(placed[5].at.x(), placed[4].at.x());
}

TEST_F(RiichiRules, PicturesAreDescribedByTheirTilesNames)
{
    mj::RiichiRulesIllustration dora(QStringLiteral("dora"), &window);
    EXPECT_EQ(dora.tiles(), (QStringList{"m3", "m4", "p9", "p1", "z4", "z1", "z7", "z5", "m0", "p0", "s0"}));
    const QString description = dora.accessibleDescription();
    // The names follow the order of tiles(): m3, m4, p9, p1. The zero codes stand for red fives,
    // so m0 is read as Red 5 Characters.
    EXPECT_TRUE(description.startsWith(QStringLiteral("3 Characters, 4 Characters, 9 Dots, 1 Dots"))) << description.toStdString();
    EXPECT_TRUE(description.contains(QStringLiteral("Red 5 Characters"))) << description.toStdString();
    for (const QString& id : mj::riichiRulePageIds()) {
        mj::RiichiRulesIllustration picture(id, &window);
        EXPECT_GT(picture.sizeHint().height(), 0) << id.toStdString();
        // The score and match pictures are left out of the description check; they only need a
        // height.
        if (id != u"score" && id != u"match") {
            EXPECT_FALSE(picture.accessibleDescription().isEmpty()) << id.toStdString();
        }
    }
}

} // namespace
