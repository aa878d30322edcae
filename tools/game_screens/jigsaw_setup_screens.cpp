// The jigsaw mode sheet from the hall and from a conversation, the setup page in its modes, and pages of
// the rules sheet.
#include "tools/game_screens/game_screens.h"

#include "base/async.h"
#include "games/jigsaw/jigsaw_gallery.h"
#include "games/jigsaw/jigsaw_mode_sheet.h"
#include "games/jigsaw/jigsaw_rules_sheet.h"
#include "games/shell/rules_sheet_frame.h"
#include "verad/verad_overlay_host.h"
#include "games/jigsaw/jigsaw_setup_view.h"

#include <QBuffer>
#include <QPainter>
#include <QVBoxLayout>

namespace kavo::tools {

void addJigsawSetupScreens()
{
    using namespace kavo::jigsaw;
    // From the hall all four handlers are given, though they do nothing; the conversation's sheet
    // leaves the last two empty.
    GameScreens::add(QStringLiteral("jigsaw-mode-sheet-hall"), {{420, 640}, [](QWidget& host, GameScreenFixture&) {
                         fireAndForget(showJigsawModeSheet(&host, {[] {}, [] {}, [] {}, [] {}}), "the hall's mode sheet");
                     }});
    GameScreens::add(QStringLiteral("jigsaw-mode-sheet-chat"), {{420, 640}, [](QWidget& host, GameScreenFixture&) {
                         fireAndForget(showJigsawModeSheet(&host, {[] {}, [] {}, {}, {}}), "the conversation's mode sheet");
                     }});
    // Pages are counted from 0, and page 1 has no screen of its own.
    for (const auto& [name, page] : {std::pair{"jigsaw-rules-goal", 0}, std::pair{"jigsaw-rules-tools", 2},
                                     std::pair{"jigsaw-rules-coop", 3}, std::pair{"jigsaw-rules-race", 4}}) {
        // The page number is copied into the lambda, because the loop variable is gone by the time
        // the screen is opened.
        GameScreens::add(QString::fromLatin1(name), {{420, 760}, [page = page](QWidget& host, GameScreenFixture&) {
                             fireAndForget(showJigsawRules(&host), "the jigsaw rules");
                             // The sheet has to be open before this line, since it is looked up as
                             // the top overlay. If something else or nothing is on top, the cast
                             // gives null and no page is turned.
                             if (auto* frame = dynamic_cast<RulesSheetFrame*>(VeradOverlayHost::of(&host)->top())) frame->turnTo(page);
                         }});
    }
    // Returns the function that builds the page later. Keeping the bare mode pointer is sound
    // because the callers pass string literals, which last as long as the program.
    const auto setup = [](const char* mode, bool photo) {
        return [mode, photo](QWidget& host, GameScreenFixture&) {
            JigsawSetupView::Inputs in;
            in.mode = QString::fromLatin1(mode);
            in.base = 1000;
            if (photo)
                in.pickPhoto = [](QWidget*) -> QCoro::Task<std::optional<JigsawPhoto>> {
                    // A fixture photo of portrait shape, as the picker would hand it.
                    QImage picture(300, 400, QImage::Format_ARGB32_Premultiplied);
                    {
                        // The inner block ends the painter before the picture is saved, so all
                        // drawing is finished by then.
                        QPainter painter(&picture);
                        paintJigsawArt(painter, QSizeF(300, 400), QStringLiteral("flora_bloom"), 11);
                    }
                    QByteArray bytes;
                    QBuffer buffer(&bytes);
                    buffer.open(QIODevice::WriteOnly);
                    picture.save(&buffer, "PNG");
                    // The ratio 3 to 4 has to agree with the 300 by 400 picture.
                    co_return JigsawPhoto{bytes, {3, 4}};
                };
            auto* column = new QVBoxLayout(&host);
            column->setContentsMargins(0, 0, 0, 0);
            auto* view = new JigsawSetupView(std::move(in), &host);
            column->addWidget(view);
            // The click takes the same path as a user's and so runs the picker set above. Where
            // the page has no such tile, nothing happens.
            if (auto* tile = view->findChild<QAbstractButton*>(QStringLiteral("jigsaw-photo"))) tile->click();
        };
    };
    GameScreens::add(QStringLiteral("jigsaw-setup-solo"), {{900, 760}, setup("solo", false)});
    GameScreens::add(QStringLiteral("jigsaw-setup-race"), {{900, 820}, setup("race", false)});
    GameScreens::add(QStringLiteral("jigsaw-setup-coop-photo"), {{900, 860}, setup("coop", true)});
}

} // namespace kavo::tools
