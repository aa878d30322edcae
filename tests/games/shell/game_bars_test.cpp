// The top, player, action and spectator bars: what each shows, its colours and its keyboard reach.
#include "games/shell/game_animations.h"
#include "games/shell/game_bars.h"
#include "games/shell/game_line_text.h"
#include "games/shell/game_round_face.h"
#include "games/shell/game_seat_face.h"
#include "games/shell/game_texts.h"
#include "verad/verad_color.h"
#include "verad/verad_navigator.h"

#include "game_shell_fixture.h"

#include <QVBoxLayout>

#include <cmath>

namespace kavo::test {
namespace {

// Builds the bars, seat faces and text lines on the fixture's window and reads back what a player
// would meet: child widgets found by object name, focus policies, geometry, and colours probed
// from rendered images. Most tests build a widget, show it and run the event loop before
// measuring, since layouts settle through posted events. Animated changes are moved on with
// advance(), so a check made between two calls sees a state in mid-change. The face tests render
// into a transparent image instead, where alpha tells what was painted. The GameSeatFaces tests
// need no bar and call the initials and face functions directly.
class GameBars : public GameShellTest {};

// Has the shape a GameElementBuilder needs: it takes the parent and returns a new widget owned by
// it. The fixed size gives the extra a footprint without any content.
QWidget* plainExtra(QWidget* parent)
{
    auto* widget = new QWidget(parent);
    widget->setObjectName(QStringLiteral("extra"));
    widget->setFixedSize(20, 20);
    return widget;
}

TEST_F(GameBars, WithoutRulesOrSettingsShowsOnlyBackTitleAndExtras)
{
    // Both callbacks are empty, so the bar must make no button for them at all: the lookups return
    // null rather than a disabled button.
    auto* bar = new GameTopBar(QStringLiteral("Chess"), {}, {}, {}, &window);
    bar->show();
    EXPECT_EQ(bar->findChild<QWidget*>(QStringLiteral("game-rules")), nullptr);
    EXPECT_EQ(bar->findChild<QWidget*>(QStringLiteral("game-settings")), nullptr);
    auto* back = bar->findChild<QAbstractButton*>(QStringLiteral("game-back"));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->toolTip(), gameText(&window, QStringLiteral("back")));
    // The tooltip and the accessible name must stay one text, so that pointer and screen reader
    // give the button the same name.
    EXPECT_EQ(back->accessibleName(), back->toolTip());
    // TabFocus is one bit of the policy, so a button that also takes focus by click passes; one
    // reachable by click alone fails.
    EXPECT_TRUE(back->focusPolicy() & Qt::TabFocus);

    // With both callbacks set, the two buttons must exist and meet the same rules as the back
    // button.
    auto* full = new GameTopBar(QStringLiteral("Chess"), QStringLiteral("Level 3"), [] {}, [] {}, &window);
    for (const char* key : {"game-rules", "game-settings"}) {
        auto* button = full->findChild<QAbstractButton*>(QString::fromLatin1(key));
        ASSERT_NE(button, nullptr) << key;
        EXPECT_EQ(button->accessibleName(), button->toolTip());
        EXPECT_TRUE(button->focusPolicy() & Qt::TabFocus);
    }
}

// A long subtitle (the match's state and its result) wraps whole onto a second line in a phone-wide bar
// rather than stopping mid-word; a short one keeps the bar one line high.
TEST_F(GameBars, ALongSubtitleWrapsWholeAndAShortOneStaysOneLine)
{
    auto* host = new QWidget(&window);
    auto* column = new QVBoxLayout(host);
    column->setContentsMargins(0, 0, 0, 0);
    auto* longer = new GameTopBar(QStringLiteral("Guandan"), QStringLiteral("Hand 9 · Level A · Your team wins the match"), [] {}, [] {}, host);
    auto* shorter = new GameTopBar(QStringLiteral("Guandan"), QStringLiteral("Hand 1 · Level 2"), [] {}, [] {}, host);
    column->addWidget(longer);
    column->addWidget(shorter);
    // The stretch takes the height left over from 400, so each bar keeps the height it asks for
    // and the two can be compared.
    column->addStretch(1);
    host->setGeometry(0, 0, 420, 400);
    host->show();
    // The wrapped height is settled by posted layout events; measuring before they run would read
    // sizes from before the layout.
    QCoreApplication::processEvents();
    // The object name alone does not prove the type, so the cast picks out the text line. A bar
    // without one gives null, which the assertions below catch before it is used.
    const auto subtitleOf = [](const GameTopBar* bar) {
        for (QWidget* child : bar->findChildren<QWidget*>(QStringLiteral("game-subtitle")))
            if (auto* line = dynamic_cast<GameLineText*>(child)) return line;
        // The cast gives this return the same type as the one in the loop; a bare nullptr would
        // make the lambda's return type ambiguous.
        return static_cast<GameLineText*>(nullptr);
    };
    ASSERT_NE(subtitleOf(longer), nullptr);
    ASSERT_NE(subtitleOf(shorter), nullptr);
    EXPECT_FALSE(subtitleOf(longer)->isElided()) << subtitleOf(longer)->width() << "x" << subtitleOf(longer)->height();
    EXPECT_FALSE(subtitleOf(shorter)->isElided());
    // Not being elided could also mean that the text fitted on one line, so the greater height is
    // what proves the wrap.
    EXPECT_GT(subtitleOf(longer)->height(), subtitleOf(shorter)->height());
    EXPECT_EQ(shorter->height(), shorter->minimumHeight());
}

// A player bar beside its clock on a phone: a long subtitle or detail line wraps whole onto a second line,

// A room named after its game ("Reversi") over the game's name as subtitle shows the name once: a part of
// the subtitle that reads as the title is left out, at construction and at every later title or subtitle.
TEST_F(GameBars, TheSubtitleNeverRepeatsTheTitle)
{
    // An empty shown means that no part of the subtitle survives, and the line is then expected to
    // be hidden.
    struct Case {
        const char* title;
        const char* subtitle;
        const char* shown;
    };
    // Parts are compared whole, ignoring case and outer spaces. With the title "Go", "19 × 19 · Go
    // · Komi 6.5" loses its middle part and is joined again as "19 × 19 · Komi 6.5", while
    // "Reversi rematch" stays because it only begins with the title.
    const Case cases[] = {
        {"Reversi", "Reversi", ""},
        {"Connect Four", "connect four ", ""},
        {"Gomoku", "Gomoku · Renju", "Renju"},
        {"Go", "19 × 19 · Go · Komi 6.5", "19 × 19 · Komi 6.5"},
        {"Friday game", "Reversi", "Reversi"},
        {"Reversi", "Reversi rematch", "Reversi rematch"},
    };
    for (const Case& c : cases) {
        const QString title = QString::fromUtf8(c.title);
        auto* made = new GameTopBar(title, QString::fromUtf8(c.subtitle), {}, {}, &window);
        EXPECT_EQ(made->subtitle(), QString::fromUtf8(c.shown)) << c.title << " / " << c.subtitle;
        // This bar starts with a title that matches no part, and its subtitle is set before the
        // real title. The repeated part can therefore only go if setTitle filters the subtitle
        // again; filtering in setSubtitle alone would leave it.
        auto* later = new GameTopBar(QStringLiteral("Room"), {}, {}, {}, &window);
        later->setSubtitle(QString::fromUtf8(c.subtitle));
        later->setTitle(title);
        EXPECT_EQ(later->subtitle(), QString::fromUtf8(c.shown)) << c.title << " / " << c.subtitle;
        GameLineText* line = nullptr;
        for (QWidget* child : later->findChildren<QWidget*>(QStringLiteral("game-subtitle")))
            if (auto* text = dynamic_cast<GameLineText*>(child)) line = text;
        ASSERT_NE(line, nullptr);
        // The bar is never shown, so isVisible() would be false in each case. isVisibleTo() asks
        // whether the line would show once its bar does.
        EXPECT_EQ(line->isVisibleTo(later), !QString::fromUtf8(c.shown).isEmpty()) << c.title;
    }
}
// a short one keeps one.
TEST_F(GameBars, APlayerBarsLongSubtitleWrapsWholeBesideItsClock)
{
    auto* host = new QWidget(&window);
    auto* column = new QVBoxLayout(host);
    column->setContentsMargins(0, 0, 0, 0);
    auto* longer = new GamePlayerBar(QStringLiteral("Computer"), nullptr, host);
    auto* shorter = new GamePlayerBar(QStringLiteral("You"), nullptr, host);
    longer->setSubtitle(QStringLiteral("White · moves second · 6 discs"));
    shorter->setSubtitle(QStringLiteral("Black · 6 discs"));
    // The last argument becomes the object name by which the detail line is looked up further
    // down.
    longer->setBelow(gamePlayerPieceLine(new QWidget, QStringLiteral("White · moves second · 8 discs"), QStringLiteral("detail")));
    for (GamePlayerBar* bar : {longer, shorter}) {
        // The fixed clock takes 96 of the bar's 300 pixels, leaving at most 204 for everything
        // else. That squeeze is what forces the long texts to wrap.
        auto* clock = new QWidget;
        clock->setFixedSize(96, 36);
        bar->setTrailing(clock);
        column->addWidget(bar);
    }
    column->addStretch(1);
    host->setGeometry(0, 0, 300, 400);
    host->show();
    QCoreApplication::processEvents();
    // A player bar holds several text lines, its name among them, so the subtitle is found by its
    // text. The line may hold no-break spaces where the subtitle has plain ones; they are turned
    // back before comparing, or the match would fail.
    const auto lineOf = [](const GamePlayerBar* bar) {
        for (QWidget* child : bar->findChildren<QWidget*>())
            if (auto* line = dynamic_cast<GameLineText*>(child); line != nullptr && QString(line->text()).replace(QChar(0x00A0), u' ') == bar->subtitle())
                return line;
        return static_cast<GameLineText*>(nullptr);
    };
    GameLineText* longLine = lineOf(longer);
    GameLineText* shortLine = lineOf(shorter);
    ASSERT_TRUE(longLine && shortLine);
    EXPECT_FALSE(longLine->isElided()) << longLine->width() << "x" << longLine->height();
    EXPECT_FALSE(shortLine->isElided());
    EXPECT_GT(longLine->height(), shortLine->height());
    // The cast passes a null lookup through, so the one assertion below covers both a missing line
    // and one of another type.
    auto* detail = dynamic_cast<GameLineText*>(longer->findChild<QWidget*>(QStringLiteral("detail")));
    ASSERT_NE(detail, nullptr);
    EXPECT_FALSE(detail->isElided()) << detail->width() << "x" << detail->height();
    EXPECT_GT(longer->height(), shorter->height());
}

TEST_F(GameBars, NoEnclosingExtrasGivesAnEmptyList)
{
    // No GameTopBarExtras stands above this bar, yet of() must still return a list, so callers can
    // iterate over it without a null check.
    auto* bar = new GameTopBar(QStringLiteral("Chess"), {}, {}, {}, &window);
    ASSERT_NE(GameTopBarExtras::of(bar), nullptr);
    EXPECT_TRUE(GameTopBarExtras::of(bar)->empty());
    EXPECT_TRUE(bar->extraWidgets().empty());
}

TEST_F(GameBars, ExtrasFollowOnlyAnotherListObject)
{
    auto* area = new QWidget(&window);
    // The list is shared and const, so a change is made by handing over another list object, and
    // comparing pointers is enough to notice it.
    auto first = std::make_shared<const std::vector<GameElementBuilder>>(std::vector<GameElementBuilder>{plainExtra});
    // The extras object is put on the area before the bar is made, and the bar must find it there
    // from its own construction: one builder, one widget.
    auto* extras = new GameTopBarExtras(area, first);
    auto* bar = new GameTopBar(QStringLiteral("Chess"), {}, {}, {}, area);
    ASSERT_EQ(bar->extraWidgets().size(), 1u);
    QWidget* shown = bar->extraWidgets().front();

    extras->setExtras(first); // the same list: nothing is rebuilt
    ASSERT_EQ(bar->extraWidgets().size(), 1u);
    // The size alone would also be 1 after a rebuild; only the same widget pointer shows that
    // nothing was made anew.
    EXPECT_EQ(bar->extraWidgets().front(), shown);

    // Another list object must replace the widgets, not add to them: one before and two builders
    // now give 2, where appending would give 3.
    extras->setExtras(std::make_shared<const std::vector<GameElementBuilder>>(
        std::vector<GameElementBuilder>{plainExtra, plainExtra}));
    EXPECT_EQ(bar->extraWidgets().size(), 2u);
}

TEST_F(GameBars, BackPopsUnlessThePageRefuses)
{
    auto* navigator = new VeradNavigator(&window);
    navigator->resize(window.size());
    // The page's builder runs inside pushNamed, so the page is handed out through this captured
    // reference for the scope and the button lookup below.
    QWidget* game = nullptr;
    navigator->define(QStringLiteral("hall"), [](const QVariant&) { return new QWidget; });
    navigator->define(QStringLiteral("game"), [&game](const QVariant&) {
        game = new QWidget;
        // A layout built with a widget as its parent installs itself there, which is why
        // game->layout() is valid on the next line.
        new QVBoxLayout(game);
        game->layout()->addWidget(new GameTopBar(QStringLiteral("Chess"), {}, {}, {}, game));
        return game;
    });
    navigator->pushNamed(QStringLiteral("hall"));
    navigator->pushNamed(QStringLiteral("game"));
    // Ends the running push, so the back press meets a settled stack of two pages.
    navigator->finishTransition();
    // The scope starts out refusing. It is kept in a variable because the same scope is switched
    // over to allow the second press.
    auto* scope = new VeradPopScope(game, false);
    auto* back = game->findChild<QAbstractButton*>(QStringLiteral("game-back"));
    back->click();
    // Both presses get the same wait, so a depth of 2 here means that the pop was refused and not
    // merely still under way.
    advance(400);
    QCoreApplication::processEvents();
    EXPECT_EQ(navigator->depth(), 2);
    scope->setCanPop(true);
    back->click();
    advance(400);
    QCoreApplication::processEvents();
    EXPECT_EQ(navigator->depth(), 1);
}

// Five actions on a phone's narrowest window: each label shows whole, drawn smaller where its share is narrow.
TEST_F(GameBars, EveryActionsLabelShowsWholeInANarrowBar)
{
    std::vector<GameAction> actions;
    for (const char* label : {"Undo", "Hint", "Estimate", "Pass", "Resign"})
        actions.push_back({VeradGlyph::flag, QString::fromLatin1(label), [] {}, false, QString::fromLatin1(label).toLower()});
    auto* bar = new GameActionBar(std::move(actions), &window);
    // Five equal shares of 360 are at most 72 pixels each, so a label has no more than 64 once the
    // 8 pixels below are kept free.
    bar->resize(360, 70);
    bar->show();
    QCoreApplication::processEvents();
    for (GameActionButton* button : bar->buttons()) {
        // The accessible name is taken first as the full label, and the button's text only where
        // that name is empty.
        const QString label = button->accessibleName().isEmpty() ? button->text() : button->accessibleName();
        const QFont font = button->labelFont();
        // Shrinking has a floor of 10 pixels. pixelSize() is -1 for a font set in points, so the
        // check also requires a size set in pixels.
        EXPECT_GE(font.pixelSize(), 10) << label.toStdString();
        // Measured with the font the button reports for its label, so the whole text must fit at
        // the size chosen for it, with 8 pixels to spare.
        EXPECT_LE(QFontMetricsF(font).horizontalAdvance(label), button->width() - 8) << label.toStdString() << " in " << button->width();
    }
}

TEST_F(GameBars, ActionWithoutCallbackIsDisabledAndMuted)
{
    int presses = 0;
    // Undo has an empty callback, which is what disables it. Resign sets the fourth field to true,
    // and that gives it the danger colour checked below.
    auto* bar = new GameActionBar({{VeradGlyph::reply, QStringLiteral("Undo"), {}, false, QStringLiteral("undo")},
                                   {VeradGlyph::flag, QStringLiteral("Resign"), [&presses] { ++presses; }, true, QStringLiteral("resign")}},
                                  &window);
    bar->resize(400, 70);
    bar->show();
    QCoreApplication::processEvents();
    GameActionButton* undo = bar->buttons()[0];
    GameActionButton* resign = bar->buttons()[1];
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_EQ(undo->foreground(), tokens().inkMuted);
    EXPECT_DOUBLE_EQ(undo->foregroundOpacity(), 0.5);
    EXPECT_EQ(undo->width(), resign->width()); // equal shares
    // The press on the disabled button must leave the count at 0. The same kind of press on resign
    // then gives 1, which shows that the clicks do arrive and the 0 is no accident.
    QTest::mouseClick(undo, Qt::LeftButton);
    EXPECT_EQ(presses, 0);
    QTest::mouseClick(resign, Qt::LeftButton);
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(resign->foreground(), tokens().danger);

    // The resign glyph is drawn in the danger colour somewhere in its box.
    const QImage image = snapshot(*resign, 2);
    // The glyph's box is centred across the button and starts 8 down. Steps of half a pixel visit
    // each device pixel of a snapshot taken at twice the size.
    const double left = (resign->width() - GameActionButton::kGlyphSize) / 2;
    bool danger = false;
    // Where the strokes lie depends on the glyph, so the box is searched until one point matches.
    // The tolerance of 40 allows for strokes blended with the background at their edges.
    for (double y = 8; y < 8 + GameActionButton::kGlyphSize && !danger; y += 0.5)
        for (double x = left; x < left + GameActionButton::kGlyphSize && !danger; x += 0.5)
            danger = near(probe(image, {x, y}), tokens().danger, 40);
    EXPECT_TRUE(danger);
}

TEST_F(GameBars, ActiveThinkingBarIsTintedAndCutsTheNameBeforeTheDots)
{
    auto* bar = new GamePlayerBar(QStringLiteral("Maximilian Alexander von Hohenberg-Schwarzenfeld the Third"),
                                  new QWidget, &window);
    bar->setGeometry(0, 0, 260, 60);
    bar->show();
    EXPECT_EQ(bar->fillColor(), tokens().surface);
    bar->setActive(true);
    bar->setThinking(true);
    // The two steps bracket the length of the colour change: not at its end after 90, and there
    // after 190 in all.
    advance(90);
    // The soft accent is laid over the surface colour first, because the bar reports and paints
    // the blended result.
    const QRgb tinted = veradOver(tokens().accentSoft, tokens().surface);
    EXPECT_NE(bar->fillColor(), tinted); // still changing
    advance(100);
    EXPECT_EQ(bar->fillColor(), tinted);
    EXPECT_EQ(bar->borderColor(), veradWithAlpha(tokens().accent, 0.45));
    QCoreApplication::processEvents();
    const QImage image = snapshot(*bar);
    // A point 6 pixels in from the right end at mid height is clear of the cut name and of the
    // border, so it shows the bare fill.
    EXPECT_TRUE(near(probe(image, {bar->width() - 6.0, bar->height() / 2.0}), tinted));

    ASSERT_TRUE(bar->dots()->isVisible());
    EXPECT_TRUE(bar->nameText()->isElided());
    // The name must give way to the dots: it is elided and ends where they begin, and the dots in
    // turn stay within the bar.
    EXPECT_LE(bar->nameText()->geometry().right(), bar->dots()->geometry().left());
    EXPECT_LE(bar->dots()->geometry().right(), bar->width());
}

TEST_F(GameBars, APlayerBarWithoutAPictureShowsTheSeatsInitials)
{
    auto* bar = new GamePlayerBar(QStringLiteral("noor haddad"), nullptr, &window);
    bar->setGeometry(0, 0, 260, 60);
    bar->show();
    QCoreApplication::processEvents();
    auto* face = bar->findChild<GameInitialsFace*>();
    ASSERT_NE(face, nullptr);
    // The name is given in lower case, so this also checks that the initials are raised to
    // capitals.
    EXPECT_EQ(face->initials(), QStringLiteral("NH"));
    // Drawn by the round face that holds it.
    ASSERT_NE(face->parentWidget(), nullptr);
    EXPECT_TRUE(face->parentWidget()->isVisible());
    // The initials stand out of the disc: the circle is not one flat colour.
    const QImage image = snapshot(*bar);
    // The face sits deeper in the bar's tree, so its centre is mapped into the bar's coordinates,
    // which the snapshot uses.
    const QPointF centre = face->mapTo(bar, QPointF(face->width() / 2.0, face->height() / 2.0));
    // 13 below the centre is still on the disc but under the letters, so the plain fill shows
    // there.
    EXPECT_TRUE(near(probe(image, centre + QPointF(0, 13)), tokens().accentFill));
    // Where the letters' strokes fall depends on the font, so the middle row is searched from 8
    // left to 8 right of the centre for one inked point.
    bool inked = false;
    for (int dx = -8; dx <= 8 && !inked; ++dx)
        inked = near(probe(image, centre + QPointF(dx, 0)), tokens().onAccent);
    EXPECT_TRUE(inked);
    // The face found earlier is asked again: a new name must update that widget, and a single word
    // gives a single letter.
    bar->setName(QStringLiteral("Kenji"));
    EXPECT_EQ(face->initials(), QStringLiteral("K"));

    // A seat's own picture stays; the initials are only the fallback.
    auto* own = new QWidget;
    auto* pictured = new GamePlayerBar(QStringLiteral("Ann"), own, &window);
    EXPECT_EQ(pictured->findChild<GameInitialsFace*>(), nullptr);
    // The picture may be wrapped in other widgets, so this asks for an ancestor at any depth
    // rather than for the direct parent.
    EXPECT_TRUE(pictured->isAncestorOf(own));
}

// A face cut to a circle at twice the pixels has a soft edge, not the steps of a one-bit mask: the row
// through its middle fades in over the edge's pixels, and the corners stay clear.
TEST_F(GameBars, ARoundFaceHasASmoothEdgeAtTwiceThePixels)
{
    // A child that fills itself with one opaque colour leaves the circle's cut as the only source
    // of partial alpha in the image.
    auto* solid = new QWidget;
    solid->setAutoFillBackground(true);
    QPalette palette = solid->palette();
    palette.setColor(QPalette::Window, Qt::black);
    solid->setPalette(palette);
    auto* face = new GameRoundFace(solid, 30, &window);
    face->show();
    // 60 device pixels at a ratio of 2 make 30 logical ones, the diameter of the face. The pixel
    // reads below are in device pixels, so the centre is at 30, 30.
    QImage image(60, 60, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(Qt::transparent);
    // DrawChildren alone leaves out the window background, which would otherwise fill the corners
    // and hide the cut.
    face->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    EXPECT_EQ(qAlpha(image.pixel(30, 30)), 255);
    EXPECT_EQ(qAlpha(image.pixel(1, 1)), 0);
    // Counts the partly covered pixels. The limit of 100 is well under the rim's length, which
    // leaves room for the places where the circle runs along the pixel grid.
    int soft = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 60; ++x)
            if (const int alpha = qAlpha(image.pixel(x, y)); alpha > 0 && alpha < 255) ++soft;
    // The circle's rim is about 2 pi r = 188 device pixels long; a stepped edge has no soft pixels.
    EXPECT_GT(soft, 100);
}

// A face made at another size than the disc (the room's avatars are 36 px) fills the disc, not its corner.
TEST_F(GameBars, ARoundFaceFillsItsDiscWhateverSizeItsFaceWasMadeAt)
{
    auto* made = new QWidget;
    // The fixed size is the point of the case: the round face has to override it to make the child
    // fill a disc of 48.
    made->setFixedSize(36, 36);
    made->setAutoFillBackground(true);
    QPalette palette = made->palette();
    palette.setColor(QPalette::Window, Qt::black);
    made->setPalette(palette);
    auto* face = new GameRoundFace(made, 48, &window);
    face->show();
    QImage image(48, 48, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    face->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    // The far middle of the right and bottom edges lies inside a disc of 48, outside a face of 36.
    EXPECT_EQ(qAlpha(image.pixel(45, 24)), 255);
    // 45 is 21 from the centre at 24 and so within the radius of 24. A face of 36 would end at 36
    // from the corner, or at 42 if centred, and leave this pixel clear either way.
    EXPECT_EQ(qAlpha(image.pixel(24, 45)), 255);
}

// A greyed face keeps its disc and shows in grey by the weights of the eye; ungreyed it shows its colour again.
TEST_F(GameBars, AGreyedRoundFaceShowsItsDiscInGrey)
{
    auto* solid = new QWidget;
    solid->setAutoFillBackground(true);
    QPalette palette = solid->palette();
    palette.setColor(QPalette::Window, QColor(200, 40, 40));
    solid->setPalette(palette);
    auto* face = new GameRoundFace(solid, 30, &window);
    face->show();
    // Renders afresh on each call, so the same helper shows the face before and after the grey is
    // taken off.
    const auto shot = [face] {
        QImage image(30, 30, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        face->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return image;
    };
    face->setGreyed(true);
    EXPECT_TRUE(face->greyed());
    const QImage grey = shot();
    // 66 + 23.6 + 4.4 gives 94. Rounding rather than truncating keeps a sum that lands just under
    // 94 from becoming 93.
    const int g = int(std::lround(0.33 * 200 + 0.59 * 40 + 0.11 * 40));
    EXPECT_EQ(grey.pixel(15, 15), qRgba(g, g, g, 255));
    // The grey must not undo the circular cut: the corner stays clear.
    EXPECT_EQ(qAlpha(grey.pixel(1, 1)), 0);
    face->setGreyed(false);
    EXPECT_EQ(shot().pixel(15, 15), qRgba(200, 40, 40, 255));
}

// Spaces around and between words are skipped, as are signs before a word's first letter, and a
// third word is ignored. A name without any letter gives "?", so the disc is never blank.
TEST(GameSeatFaces, InitialsTakeTheFirstLetterOfTheFirstTwoWords)
{
    struct Case {
        const char* name;
        const char* initials;
    };
    // The last case starts with a letter of four UTF-8 bytes, which a QString holds as two units;
    // taking one unit would split it. Its last escape ends at the "l" only because that is no hex
    // digit, so a letter from a to f there would change the bytes.
    for (const Case& c : {Case{"Noor Haddad", "NH"}, Case{"bob", "B"}, Case{"  ann  marie  claire ", "AM"}, Case{"(kenji) sato", "KS"},
                          Case{"", "?"}, Case{"--- ...", "?"}, Case{"\xe7\x8e\x8b \xe5\xb0\x8f\xe6\x98\x8e", "\xe7\x8e\x8b\xe5\xb0\x8f"},
                          Case{"\xf0\x9d\x90\x80lpha", "\xf0\x9d\x90\x80"}})
        EXPECT_EQ(gameInitials(QString::fromUtf8(c.name)), QString::fromUtf8(c.initials)) << c.name;
}

TEST(GameSeatFaces, ASeatWithoutAMakerOrWhoseMakerGivesNothingShowsItsInitials)
{
    QWidget parent;
    // An empty maker must not be called, and a maker that returns null counts as having no
    // picture; both end in the initials.
    for (const GameSeatInfo& seat : {GameSeatInfo{QStringLiteral("Mia Wong"), {}},
                                     GameSeatInfo{QStringLiteral("Mia Wong"), [](QWidget*) -> QWidget* { return nullptr; }}}) {
        auto* face = dynamic_cast<GameInitialsFace*>(gameSeatFace(seat, &parent));
        ASSERT_NE(face, nullptr);
        EXPECT_EQ(face->initials(), QStringLiteral("MW"));
    }
    QWidget* picture = nullptr;
    // The maker notes the widget it makes, so the check can tell that this very picture comes back
    // and not a wrapper or a fallback. EXPECT_EQ takes its arguments by reference, so picture is
    // read after the maker has run.
    const GameSeatInfo pictured{QStringLiteral("Mia"), [&picture](QWidget* into) { return picture = new QWidget(into); }};
    EXPECT_EQ(gameSeatFaceMaker(pictured)(&parent), picture);
}

TEST_F(GameBars, SpectatorBarIsOneLabelledContainer)
{
    auto* bar = new GameSpectatorBar(QStringLiteral("Watching"), {gameSpectatorAction(VeradGlyph::leave, QStringLiteral("Leave"), [] {})},
                                     &window);
    EXPECT_EQ(bar->objectName(), QStringLiteral("game-spectator-bar"));
    // The text passed in becomes the container's accessible name, so a screen reader can announce
    // the bar as a whole while its action stays a button of its own.
    EXPECT_EQ(bar->accessibleName(), QStringLiteral("Watching"));
    auto* action = bar->findChild<QAbstractButton*>(QStringLiteral("game-spectator-action"));
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->accessibleName(), QStringLiteral("Leave"));
    EXPECT_TRUE(action->focusPolicy() & Qt::TabFocus);

    auto* chip = new GameSpectatorChip(QStringLiteral("Watching"), &window);
    // No layout holds the chip, so it is sized to its own hint here; the width check below then
    // measures what the chip asks for.
    chip->adjustSize();
    chip->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(chip->objectName(), QStringLiteral("game-spectator-chip"));
    EXPECT_LT(chip->width(), 200); // only as wide as it needs
    EXPECT_EQ(chip->labelText()->color(), tokens().accent);
    // Half the height in from the left clears even a fully rounded end, and 2 down is above the
    // label, so the point shows plain fill.
    EXPECT_TRUE(near(probe(snapshot(*chip), {chip->height() / 2.0, 2.0}), chip->fillColor()));
}

// A line of game text keeps its whole text where the screen lets it draw smaller or wrap, and is cut
// where it may not: what the screen check reads as cut.
TEST_F(GameBars, LineTextShrinksOrWrapsBeforeItIsCut)
{
    const QString sentence = QStringLiteral("Your opponent passed · Pass too to count, or keep playing");
    // Each pair or group varies one thing. "Computer 5" is cut in 69 pixels, fits there once it
    // may shrink to 10, and is cut again in 40. The sentence needs both a second line and the
    // height for it: 46 holds two lines, 20 does not.
    const struct {
        const char* name;
        QString text;
        QSize box;
        double least;
        int lines;
        bool cut;
    } cases[] = {
        {"a name too wide for its chip", QStringLiteral("Computer 5"), {69, 18}, 0, 1, true},
        {"the same name a little smaller", QStringLiteral("Computer 5"), {69, 18}, 10, 1, false},
        {"a name far too wide even at the least size", QStringLiteral("Computer 5"), {40, 18}, 10, 1, true},
        {"a sentence on one line", sentence, {200, 46}, 12, 1, true},
        {"the sentence on two lines", sentence, {200, 46}, 12, 2, false},
        {"two lines that do not stand in the height", sentence, {200, 20}, 12, 2, true},
        {"a word wider than the box does not wrap", QStringLiteral("Unbreakablewordthatdoesnotfit"), {80, 46}, 12, 2, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* line = new GameLineText(c.text, 14, 500, gameInkSecondary, &window);
        // A least size of 0 stands for not calling the setter, which leaves the line at its
        // default of not shrinking, as the first case expects.
        if (c.least > 0) line->setLeastSize(c.least);
        line->setMaxLines(c.lines);
        // The line is not shown or painted, so isElided() has to answer from the text, the limits
        // and this geometry alone.
        line->setGeometry(QRect(QPoint(0, 0), c.box));
        EXPECT_EQ(line->isElided(), c.cut);
        delete line;
    }
}

// A wrapped line breaks between its " · " parts and leaves the separator out where it breaks, at every width:
// go's "Estimate" over "Black leads by about 18", not "Estimate ·"; a part too long for one line breaks
// between its words, and still no line starts or ends with the separator.
TEST_F(GameBars, AWrappedLineLeavesOutTheSeparatorWhereItBreaks)
{
    const QString texts[] = {QStringLiteral("Estimate · Black leads by about 18"),
                             QStringLiteral("Your opponent passed · Pass too to count, or keep playing"),
                             QStringLiteral("Black · 12 captured · Your move")};
    const QString joint = QStringLiteral("·");
    for (const QString& text : texts) {
        // Guards against an empty pass: if no width made the text wrap, the checks on line ends
        // would say nothing.
        bool wrapped = false;
        // Small steps move the break through the text, so it falls at separators at some widths
        // and inside a part at others.
        for (int width = 60; width <= 320; width += 4) {
            SCOPED_TRACE(text.toStdString() + " at " + std::to_string(width));
            auto* line = new GameLineText(text, 14, 500, gameInkSecondary, &window);
            line->setMaxLines(3);
            line->setGeometry(0, 0, width, 80);
            const QStringList shown = line->shownLines();
            wrapped = wrapped || shown.size() > 1;
            QStringList words;
            for (const QString& row : shown) {
                EXPECT_FALSE(row.startsWith(joint)) << row.toStdString();
                EXPECT_FALSE(row.endsWith(joint)) << row.toStdString();
                // The rows are joined back into one list of words, with no-break spaces counted as
                // plain ones, so that where a line broke no longer matters.
                words += row.simplified().replace(QChar(0x00A0), QLatin1Char(' ')).split(QLatin1Char(' '), Qt::SkipEmptyParts);
            }
            // Nothing but separators is left out where the lines break.
            QStringList expected = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            // The separator stands between spaces and so is a word of its own. With it removed
            // from both lists, any word lost, repeated or cut short still makes them differ.
            words.removeAll(joint);
            expected.removeAll(joint);
            EXPECT_EQ(words, expected);
            delete line;
        }
        EXPECT_TRUE(wrapped) << text.toStdString();
    }
}

} // namespace
} // namespace kavo::test
