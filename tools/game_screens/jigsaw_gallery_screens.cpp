// The jigsaw gallery screens: all sixteen built-in pictures at 4:3 with two seeds each, and at 3:4.
#include "tools/game_screens/game_screens.h"

#include "games/jigsaw/jigsaw_gallery.h"
#include "games/jigsaw/jigsaw_strings.h"

#include <QGridLayout>
#include <QLabel>

namespace kavo::tools {

// Lays out every picture of the jigsaw gallery, each with its name below, on two screens that
// differ in shape and seeds. Both walk the same list of ids and work out the grid cell from the
// index, using pairs of rows: pictures above, captions beneath. A longer list therefore adds rows
// without other changes, but the fixed screen height would have to grow with it.
void addJigsawGalleryScreens()
{
    using kavo::jigsaw::JigsawArtView;
    GameScreens::add(QStringLiteral("jigsaw-art-gallery"), {{1060, 520}, [](QWidget& host, GameScreenFixture&) {
                         auto* grid = new QGridLayout(&host);
                         grid->setSpacing(6);
                         const auto& ids = kavo::jigsaw::jigsawArtIds();
                         for (int i = 0; i < int(ids.size()); ++i) {
                             // Four pictures to a band, each two columns wide for its two seeds.
                             // Index 6 gives row 2, column 2, with its caption in row 3 across
                             // columns 2 and 3.
                             const int row = (i / 4) * 2;
                             const int column = (i % 4) * 2;
                             for (const std::int64_t seed : {3, 4}) {
                                 auto* view = new JigsawArtView(ids[i], seed, &host);
                                 view->setFixedSize(120, 90);
                                 // Seeds 3 and 4 become column offsets 0 and 1, so other seeds
                                 // need another offset.
                                 grid->addWidget(view, row, column + int(seed - 3), Qt::AlignTop);
                             }
                             grid->addWidget(new QLabel(kavo::jigsaw::jigsawArtName(&host, ids[i]), &host), row + 1, column, 1, 2);
                         }
                     }});
    GameScreens::add(QStringLiteral("jigsaw-art-portrait"), {{860, 330}, [](QWidget& host, GameScreenFixture&) {
                         auto* grid = new QGridLayout(&host);
                         grid->setSpacing(6);
                         const auto& ids = kavo::jigsaw::jigsawArtIds();
                         for (int i = 0; i < int(ids.size()); ++i) {
                             auto* view = new JigsawArtView(ids[i], 5, &host);
                             view->setFixedSize(90, 120);
                             // Eight to a band with one seed each: index 11 lands in row 2, column
                             // 3, its caption in row 3.
                             grid->addWidget(view, (i / 8) * 2, i % 8, Qt::AlignTop);
                             grid->addWidget(new QLabel(kavo::jigsaw::jigsawArtName(&host, ids[i]), &host), (i / 8) * 2 + 1, i % 8);
                         }
                     }});
}

} // namespace kavo::tools
