// A drawing as a widget: it paints what its painting draws over its box, asks its layout for its hint,
// and lets the pointer through to what lies under it.
#include "games/shell/game_painted_view.h"

#include "game_shell_fixture.h"

#include <QPainter>

namespace kavo::test {
namespace {

class GamePaintedViewTest : public GameShellTest {};

TEST_F(GamePaintedViewTest, PaintsItsPaintingOverItsBoxAndLetsThePointerThrough)
{
    QSize painted;
    auto* view = new GamePaintedView(
        [&painted](QPainter& painter, const QWidget& self) {
            painted = self.size();
            painter.fillRect(QRect(QPoint(), self.size()), QColor(0xFF2E7D32));
        },
        QSize(30, 20), &window);
    EXPECT_EQ(view->sizeHint(), QSize(30, 20));
    view->resize(view->sizeHint());
    view->show();
    const QImage shot = view->grab().toImage();
    EXPECT_EQ(painted, QSize(30, 20));
    EXPECT_TRUE(near(shot.pixelColor(shot.width() - 1, shot.height() - 1), 0xFF2E7D32));
    EXPECT_TRUE(view->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_FALSE(GamePaintedView([](QPainter&, const QWidget&) {}).sizeHint().isValid());
}

} // namespace
} // namespace kavo::test
