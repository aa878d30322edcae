// The solo jigsaw page: the setup with the card that continues a saved puzzle, that puzzle in play and its
// new-puzzle question; and the result sheet of a solo puzzle, a team and a lost race.
#include "tools/game_screens/game_screens.h"

#include "games/shell/game_services.h"

#include "games/jigsaw/jigsaw_images.h"
#include "games/jigsaw/jigsaw_gallery.h"
#include "games/jigsaw/jigsaw_grid.h"
#include "games/jigsaw/jigsaw_local_game.h"
#include "games/jigsaw/jigsaw_result.h"
#include "games/jigsaw/jigsaw_solo_page.h"
#include "games/jigsaw/jigsaw_sprites.h"
#include "tools/game_screens/vs_computer_screens.h"

#include "base/async.h"
#include "games/shell/game_texts.h"
#include "games/jigsaw/jigsaw_strings.h"

#include <QAbstractButton>
#include <QPainter>
#include <QVBoxLayout>

namespace kavo::tools {

namespace {

// A saved 48-piece puzzle with 30 pieces placed after 5:07, and the page that finds it.
jigsaw::JigsawSoloPage* jigsawSoloScreen(QWidget& host, GameScreenFixture& f)
{
    using namespace kavo::jigsaw;
    // Drops whatever an earlier screen left in the shared preferences, so the page finds only the
    // puzzle saved below.
    JigsawLocalGame::clearSaved(&screenPreferences());
    {
        // Writes to the same preferences the page reads later. The block ends this game before the
        // page is made, so the two meet only through the saved state.
        JigsawLocalGame saved(48, false, JigsawArtSource{"sky_sunset", 64352, {4, 3}}, f.clock, &screenPreferences(), 21);
        saved.resume();
        // A copy, because each drop takes a piece out of the tray and would shift the list under
        // the loop.
        const std::vector<int> tray = saved.board().tray();
        // The drop wants the tray's number plus one, so piece 0 is passed as 1. With 48 pieces in
        // the tray, 30 stays within range.
        for (int i = 0; i < 30; ++i) (void)saved.drop(tray[i] + 1, {0, 0, 0});
        saved.pause();
        // Saved after the pause, so the puzzle is stored at rest with its time stopped.
        saved.save();
    }
    auto* images = new JigsawImages(f.games.workers);
    auto* page = new JigsawSoloPage(JigsawSoloServices{images, &f.clock, &f.feedback, [] () -> Preferences& {
                                        return screenPreferences();
                                    }}, &host);
    // The page gets only a pointer, so the images are deleted here. Qt emits destroyed from the
    // QObject destructor, after the page's own destructor and its child widgets are done, so
    // nothing in the page outlives its images.
    QObject::connect(page, &QObject::destroyed, [images] { delete images; });
    auto* column = new QVBoxLayout(&host);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(page);
    return page;
}

// The finished picture of a 48-piece cut, for the result card: only the picture and its crop are drawn.
std::shared_ptr<jigsaw::JigsawSprites> jigsawResultSprites(const QString& artId)
{
    using namespace kavo::jigsaw;
    // 1024 by 768 divides evenly into 8 columns and 6 rows of 128 pixel squares, so the shape of
    // the picture fits the cut.
    QImage picture(1024, 768, QImage::Format_ARGB32_Premultiplied);
    {
        QPainter p(&picture);
        paintJigsawArt(p, QSizeF(picture.size()), artId, 7);
    }
    // The geometry is a default one and the last two images are empty, so these sprites cannot be
    // used to draw single pieces.
    return std::make_shared<JigsawSprites>(JigsawCut(6, 8, 3), picture, jigsawCrop(6, 8, 1024, 768), JigsawSpriteGeometry{},
                                           QImage(), QImage());
}

// A player's face for the screens: the name's first letter on a disc of the player's colour.
class JigsawLetterFace final : public QWidget {
public:
    // The colour is kept as given and lightened only while painting.
    JigsawLetterFace(QString letter, QRgb colour, QWidget* parent) : QWidget(parent), letter_(std::move(letter)), colour_(colour) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor::fromRgba(colour_).lighter(150));
        // The ellipse fills the widget, so the face is round only when the widget is square.
        p.drawEllipse(QRectF(rect()));
        QFont font = p.font();
        // The letter follows the size of the face: 40 pixels of height give a 20 pixel font.
        font.setPixelSize(height() / 2);
        font.setBold(true);
        p.setFont(font);
        // The pen was switched off so that the disc has no outline; without a new one the letter
        // would not be drawn.
        p.setPen(Qt::white);
        p.drawText(rect(), Qt::AlignCenter, letter_);
    }

private:
    QString letter_;
    QRgb colour_;
};

// Fills the parts each row has in common; the callers then mark which row is mine, has left or has
// won. The name is read as UTF-8, since the names may hold letters outside ASCII.
jigsaw::JigsawResultRow jigsawScreenRow(const char* name, QRgb colour, int placed)
{
    jigsaw::JigsawResultRow row;
    row.seat.label = QString::fromUtf8(name);
    // A factory, not a widget: each call makes a new face owned by the parent it is given. The
    // letter and colour are captured by value, because the row is copied and moved on after this
    // function ends.
    row.seat.avatar = [letter = QString::fromUtf8(name).left(1), colour](QWidget* parent) -> QWidget* {
        return new JigsawLetterFace(letter, colour, parent);
    };
    row.colour = colour;
    row.placed = placed;
    return row;
}

} // namespace

void addJigsawSoloScreens()
{
    using jigsaw::JigsawOutcome;
    GameScreens::add(QStringLiteral("jigsaw-solo-new-confirm"), {{1000, 720}, [](QWidget& host, GameScreenFixture& f) {
                         auto* page = jigsawSoloScreen(host, f);
                         // Continues the saved puzzle as a user would; the builder looked for
                         // below appears only once play begins.
                         if (auto* card = page->findChild<QAbstractButton*>(QStringLiteral("jigsaw-resume"))) card->click();
                         // Gives a slow cut several rounds of waiting. Once the builder is ready,
                         // the remaining rounds find the condition already true.
                         for (int round = 0; round < 12; ++round)
                             waitFor([page] {
                                 // Looked up on each check, because the builder may not exist yet
                                 // when the waiting starts.
                                 auto* builder = page->findChild<jigsaw::JigsawSpritesBuilder*>();
                                 return builder != nullptr && builder->phase() == jigsaw::JigsawSpritesBuilder::Phase::ready;
                             });
                         // Clicked only after the wait, so the question appears over a puzzle in
                         // play.
                         if (auto* fresh = page->findChild<QAbstractButton*>(QStringLiteral("jigsaw-new"))) fresh->click();
                     }});
    GameScreens::add(QStringLiteral("jigsaw-result-solo"), {{460, 760}, [](QWidget& host, GameScreenFixture&) {
                         // 307,000 ms is 5:07. No player rows are passed, unlike for the team and
                         // the race.
                         fireAndForget(jigsaw::showJigsawResult(&host, 307'000, 61, [] {}, [] {}, JigsawOutcome::solo,
                                                                gameText(&host, QStringLiteral("rematch")),
                                                                jigsaw::jigsawText(&host, QStringLiteral("solo_done")),
                                                                jigsaw::jigsawText(&host, QStringLiteral("new_puzzle")),
                                                                jigsawResultSprites(QStringLiteral("flora_bloom")), 48),
                                       "the solo result");
                     }});
    GameScreens::add(QStringLiteral("jigsaw-result-coop"), {{460, 860}, [](QWidget& host, GameScreenFixture&) {
                         // The placed counts add up to the 48 pieces of the puzzle: 21 + 17 + 10.
                         std::vector<jigsaw::JigsawResultRow> rows{jigsawScreenRow("Mira", 0xFF2F80EDu, 21),
                                                                   jigsawScreenRow("Tomasz Wójcik-Kowalczyk", 0xFFEB5757u, 17),
                                                                   jigsawScreenRow("Aiko", 0xFF27AE60u, 10)};
                         rows[0].mine = true;
                         // Shows how the row of a player who left before the end looks beside the
                         // others.
                         rows[2].left = true;
                         // 754,000 ms is 12:34. The rows are moved into the call and are empty to
                         // this lambda afterwards.
                         fireAndForget(jigsaw::showJigsawResult(&host, 754'000, 52, [] {}, [] {}, JigsawOutcome::team,
                                                                gameText(&host, QStringLiteral("rematch")),
                                                                QStringLiteral("Solved together"),
                                                                jigsaw::jigsawText(&host, QStringLiteral("leave")),
                                                                jigsawResultSprites(QStringLiteral("land_sea")), 48, std::move(rows)),
                                       "the team's result");
                     }});
    GameScreens::add(QStringLiteral("jigsaw-result-race-lost"), {{460, 820}, [](QWidget& host, GameScreenFixture&) {
                         // Again the counts add up to 48, 12 + 36.
                         std::vector<jigsaw::JigsawResultRow> rows{jigsawScreenRow("Mira", 0xFF2F80EDu, 12),
                                                                   jigsawScreenRow("Noor", 0xFFF2994Au, 36)};
                         rows[0].mine = true;
                         // The winner is the other row and not mine, which has to agree with the
                         // lost outcome passed below.
                         rows[1].winner = true;
                         fireAndForget(jigsaw::showJigsawResult(&host, 418'000, 14, [] {}, [] {}, JigsawOutcome::lost,
                                                                gameText(&host, QStringLiteral("rematch")),
                                                                QStringLiteral("Noor placed the last piece"),
                                                                jigsaw::jigsawText(&host, QStringLiteral("leave")),
                                                                jigsawResultSprites(QStringLiteral("sky_sunset")), 48, std::move(rows)),
                                       "the lost race's result");
                     }});
    // The card is left unclicked, so the page stays on its setup with the offer to continue.
    GameScreens::add(QStringLiteral("jigsaw-solo-resume-card"), {{900, 860}, [](QWidget& host, GameScreenFixture& f) {
                         jigsawSoloScreen(host, f);
                     }});
    // Takes the same steps as the new-puzzle question but stops once the builder is ready, leaving
    // the continued puzzle in view.
    GameScreens::add(QStringLiteral("jigsaw-solo-playing"), {{1000, 720}, [](QWidget& host, GameScreenFixture& f) {
                         auto* page = jigsawSoloScreen(host, f);
                         if (auto* card = page->findChild<QAbstractButton*>(QStringLiteral("jigsaw-resume"))) card->click();
                         for (int round = 0; round < 12; ++round)
                             waitFor([page] {
                                 auto* builder = page->findChild<jigsaw::JigsawSpritesBuilder*>();
                                 return builder != nullptr && builder->phase() == jigsaw::JigsawSpritesBuilder::Phase::ready;
                             });
                     }});
}

} // namespace kavo::tools
