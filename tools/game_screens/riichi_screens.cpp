// The riichi tile faces: every face and the back at three widths, upright and sideways, veiled and glowing.
#include "game_screens.h"

#include "games/riichi/riichi_tile_faces.h"
#include "games/shell/game_texts.h"
#include "verad/verad_tokens.h"

#include <QPainter>
#include <QVBoxLayout>

namespace kavo::tools {
namespace {

using riichi::RiichiTileLook;

QStringList riichiEveryFace()
{
    QStringList codes;
    for (const char suit : {'m', 'p', 's'}) {
        for (int n = 1; n <= 9; ++n) codes << QString(QChar(suit)) + QString::number(n);
        codes << QString(QChar(suit)) + u'0';
    }
    for (int n = 1; n <= 7; ++n) codes << QStringLiteral("z") + QString::number(n);
    codes << QStringLiteral("#");
    return codes;
}

// Every face at 20, 32 and 52 wide, upright then sideways, wrapped to the sheet; then veils and glows.
class RiichiTileSheet final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const bool dark = gameTokens(this).isDark();
        const riichi::RiichiTileFont font = riichi::RiichiTileFont::of(this);
        const QStringList codes = riichiEveryFace();
        double y = 12;
        const auto row = [&](const std::vector<RiichiTileLook>& looks) {
            double x = 12;
            double tallest = 0;
            for (const RiichiTileLook& look : looks) {
                const QSizeF size = riichi::riichiTileSize(look.width, look.sideways);
                if (x + size.width() > width() - 12) {
                    x = 12;
                    y += tallest + 8;
                    tallest = 0;
                }
                painter.save();
                painter.translate(x, y);
                tiles_.paintLook(painter, look, dark, font);
                painter.restore();
                x += size.width() + 4;
                tallest = std::max(tallest, size.height());
            }
            y += tallest + 12;
        };
        const auto looksOf = [&](double w, bool sideways) {
            std::vector<RiichiTileLook> looks;
            for (const QString& code : codes) {
                RiichiTileLook look;
                if (code != u"#") look.tile = code;
                look.faceUp = code != u"#";
                look.width = w;
                look.sideways = sideways;
                looks.push_back(look);
            }
            return looks;
        };
        for (double w : {20.0, 32.0, 52.0}) {
            row(looksOf(w, false));
            row(looksOf(w, true));
        }
        std::vector<RiichiTileLook> marked;
        for (const char* code : {"m3", "p0", "s8", "z5", "z7"}) {
            RiichiTileLook dim;
            dim.tile = QString::fromLatin1(code);
            dim.width = 32;
            dim.dim = true;
            marked.push_back(dim);
        }
        for (const char* code : {"m5", "s1", "z1"}) {
            RiichiTileLook glow;
            glow.tile = QString::fromLatin1(code);
            glow.width = 32;
            glow.glow = QColor::fromRgba(riichi::kRiichiGold);
            marked.push_back(glow);
        }
        RiichiTileLook sidewaysGlow = marked.back();
        sidewaysGlow.sideways = true;
        marked.push_back(sidewaysGlow);
        row(marked);
    }

private:
    mutable riichi::RiichiTilePainter tiles_;
};

} // namespace

void addRiichiScreens()
{
    GameScreens::add(QStringLiteral("riichi-tiles"),
                     {{1120, 900}, [](QWidget& host, GameScreenFixture&) {
                          auto* layout = new QVBoxLayout(&host);
                          layout->setContentsMargins(0, 0, 0, 0);
                          layout->addWidget(new RiichiTileSheet);
                      }, {}});
}

} // namespace kavo::tools
