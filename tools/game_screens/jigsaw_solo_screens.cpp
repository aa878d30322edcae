// The solo jigsaw page: the setup with the card that continues a saved puzzle, and that puzzle in play.
#include "tools/game_screens/game_screens.h"

#include "games/jigsaw/jigsaw_images.h"
#include "games/jigsaw/jigsaw_local_game.h"
#include "games/jigsaw/jigsaw_solo_page.h"
#include "games/jigsaw/jigsaw_sprites.h"
#include "tools/game_screens/vs_computer_screens.h"

#include <QAbstractButton>
#include <QVBoxLayout>

namespace kavo::tools {

namespace {

// A saved 48-piece puzzle with 30 pieces placed after 5:07, and the page that finds it.
jigsaw::JigsawSoloPage* jigsawSoloScreen(QWidget& host, GameScreenFixture& f)
{
    using namespace kavo::jigsaw;
    JigsawLocalGame::clearSaved(&screenPreferences());
    {
        JigsawLocalGame saved(48, false, JigsawArtSource{"sky_sunset", 64352, {4, 3}}, f.clock, &screenPreferences(), 21);
        saved.resume();
        const std::vector<int> tray = saved.board().tray();
        for (int i = 0; i < 30; ++i) (void)saved.drop(tray[i] + 1, {0, 0, 0});
        saved.pause();
        saved.save();
    }
    auto* images = new JigsawImages();
    auto* page = new JigsawSoloPage(JigsawSoloServices{images, &f.clock, &f.feedback, [] () -> Preferences& {
                                        return screenPreferences();
                                    }}, &host);
    QObject::connect(page, &QObject::destroyed, [images] { delete images; });
    auto* column = new QVBoxLayout(&host);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(page);
    return page;
}

} // namespace

void addJigsawSoloScreens()
{
    GameScreens::add(QStringLiteral("jigsaw-solo-resume-card"), {{900, 860}, [](QWidget& host, GameScreenFixture& f) {
                         jigsawSoloScreen(host, f);
                     }});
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
