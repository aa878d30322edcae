// The blocked contacts page (none blocked, three blocked), the safety page with a group's members, the
// report dialog with a reason typed, and the emoji panel's own collection (a few quick texts and stickers;
// a full library refusing one more) hosted under a conversation-like page. A loopback fake server answers
// the blocked list and the groups.
#include "app_screens_fixture.h"

#include "base/async.h"
#include "entry/kavo_private_chat_app.h"
#include "home/home_ports.h"
#include "home/profile_media_panel.h"
#include "home/profile_media_stickers.h"
#include "net/app_config.h"
#include "media/chat_gallery_picker.h"
#include "platform/folders.h"
#include "platform/preferences.h"
#include "session/app_state.h"
#include "settings/report_contact_dialog.h"
#include "settings/verad_settings_destinations.h"
#include "tests/support/fake_server.h"
#include "verad/verad_frames.h"
#include "verad/verad_navigator.h"
#include "verad/verad_theme_scope.h"

#include <QFileInfo>
#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <memory>

using namespace kavo;

namespace app_screens {
namespace {

// One server per screen, gone with its root.
test::FakeServer& serverFor(KavoPrivateChatApp& root)
{
    // One slot serves the whole program: a second call replaces the server, and the destroyed
    // handler resets whatever the slot holds at that moment, so two roots with a server each must
    // not be alive together. The returned reference is good until the root goes.
    static std::unique_ptr<test::FakeServer> server;
    server = std::make_unique<test::FakeServer>();
    QObject::connect(&root, &QObject::destroyed, [] { server.reset(); });
    // The origin is saved without a trailing slash because the routes start with their own, as in
    // "/blocks". Callers do this before openSettingsDestination signs in, so the session starts
    // out against the fake server.
    root.state().saveConfig(AppConfig(server->origin().toString(QUrl::StripTrailingSlash), AppLanguage::en));
    return *server;
}

// Polls for at most five seconds and returns without a word when time runs out, so a caller must
// not take the condition as met afterwards. A condition that already holds returns at once, with
// no event handled.
void waitUntil(const std::function<bool()>& condition)
{
    QElapsedTimer waited;
    waited.start();
    while (!condition() && waited.elapsed() < 5000) {
        // This thread is held in the loop, so interface changes can come about only through the
        // events and frames it runs here; a plain sleep would never see the condition turn.
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
        VeradFrames::pump();
    }
}

// One entry of the blocked list in the server's JSON. An empty name is sent as an empty string,
// not left out.
Json person(const char* id, const char* username, const char* name, int preset)
{
    return Json{{"id", id}, {"username", username}, {"display_name", name}, {"avatar_preset", preset}};
}

// Puts the list under "blocked", so an empty array is answered as {"blocked":[]}. Call it before
// the page opens, so the page's request finds the route.
void serveBlocked(test::FakeServer& server, const Json& blocked)
{
    server.route("GET", QStringLiteral("/blocks"), test::FakeReply::json(QByteArray::fromStdString(Json{{"blocked", blocked}}.dump())));
}

// The third person has an empty display name, which covers the row that has just a username to
// show.
const Json threeBlocked = Json::array({person("b1", "spam.bot", "Prize Desk", 3), person("b2", "marco.r", "Marco Rossi", 5),
                                       person("b3", "yuki.t", "", 1)});

// The order matters: the route and the saved origin must be there before the destination opens, as
// that call signs in and lets the page start loading.
void openBlockedPage(KavoPrivateChatApp& root, VeradSettingsDestination destination, const Json& blocked)
{
    serveBlocked(serverFor(root), blocked);
    openSettingsDestination(root, destination);
    // A missing bar counts as loaded, also when none was ever made, so this check makes sense only
    // after the destination has been opened and settled.
    waitUntil([&root] { return root.findChild<QWidget*>(QStringLiteral("settings-loading-bar")) == nullptr; });
    settle();
    finishScreenAnimations(root);
}

// The safety page with the members of one group loaded from the server.
void openSafety(KavoPrivateChatApp& root)
{
    test::FakeServer& server = serverFor(root);
    // The blocked person b2 is in no group below, so no member listed on the page is also blocked.
    serveBlocked(server, Json::array({person("b2", "marco.r", "Marco Rossi", 5)}));
    // Optional fields are left out on purpose here: "me" has no display name, and neither "me" nor
    // "c1" has an avatar preset. The id "g1" is the one the report dialog's screen looks for in
    // "report-contact-g1".
    Json members = Json::array({Json{{"id", "me"}, {"username", "mei.lin"}, {"status", "active"}},
                                Json{{"id", "g1"}, {"username", "sofia.k"}, {"display_name", "Sofia Kowalski"}, {"status", "active"}, {"avatar_preset", 6}},
                                Json{{"id", "c1"}, {"username", "kenji"}, {"display_name", "Kenji Sato"}, {"status", "active"}}});
    const Json groups{{"groups", Json::array({Json{{"id", "grp1"}, {"title", "Book club"}, {"owner_id", "me"}, {"revision", 3},
                                                    {"status", "active"}, {"members", members}}})}};
    server.route("GET", QStringLiteral("/groups"), test::FakeReply::json(QByteArray::fromStdString(groups.dump())));
    openSettingsDestination(root, VeradSettingsDestination::safety);
    // Without a groups port the refresh is skipped and the page is drawn with what it loaded
    // itself.
    if (const std::shared_ptr<HomeGroupsPort> port = HomePorts::of(root.state()).groups) {
        bool refreshed = false;
        // The port and the flag are passed as parameters, not captured: a coroutine keeps its
        // parameters in its own frame, while the captures would die with this temporary lambda at
        // the end of the statement. The shared pointer so keeps the port alive across the await.
        fireAndForget([](std::shared_ptr<HomeGroupsPort> p, bool* done) -> QCoro::Task<void> {
            auto refreshing = p->refreshGroups(true);
            co_await std::move(refreshing);
            *done = true;
        }(port, &refreshed), "the groups");
        // A refresh that throws never sets the flag, and the wait then runs its full five seconds.
        waitUntil([&refreshed] { return refreshed; });
    }
    waitUntil([&root] { return root.findChild<QWidget*>(QStringLiteral("settings-loading-bar")) == nullptr; });
    settle();
    finishScreenAnimations(root);
}

// A sticker drawn for the screens: a round badge with a shape in it.
QImage stickerPicture(int n)
{
    // The colour follows n modulo 8 and the shape n modulo 4, so pictures repeat after eight: 3
    // gives the yellow badge with two dots, and 11 gives it again. A negative n would index before
    // the table.
    static const QRgb colours[] = {0xFFFF7A59, 0xFF4CC9F0, 0xFF80ED99, 0xFFFFD166, 0xFFB388EB, 0xFFF72585, 0xFF06D6A0, 0xFF118AB2};
    QImage picture(256, 256, QImage::Format_ARGB32);
    // A new QImage has undefined pixels, so it is cleared first; the corners outside the badge
    // then stay transparent in the PNG.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(colours[n % 8]));
    painter.drawEllipse(QRectF(16, 16, 224, 224));
    painter.setBrush(Qt::white);
    QPainterPath shape;
    switch (n % 4) {
    case 0: shape.addEllipse(QRectF(88, 88, 80, 80)); break;
    case 1: shape.addRoundedRect(QRectF(80, 80, 96, 96), 18, 18); break;
    case 2: shape.moveTo(128, 70); shape.lineTo(190, 180); shape.lineTo(66, 180); shape.closeSubpath(); break;
    default:
        shape.addEllipse(QRectF(70, 96, 48, 48));
        shape.addEllipse(QRectF(138, 96, 48, 48));
        break;
    }
    painter.drawPath(shape);
    return picture;
}

// The panel under a page standing for a conversation, on the root's navigator.
PersonalizedEmojiPanel* hostPanel(KavoPrivateChatApp& root, const QStringList& texts, int stickers)
{
    // Texts and stickers are stored under the same owner id before the panel is built, so they are
    // in place whenever it reads them. The caller gets a pointer to a panel that belongs to the
    // page.
    signIn(root, false);
    receive(root, {});
    const QString owner = QStringLiteral("me");
    // With no preferences the texts are skipped, while the sticker files are still written.
    if (Preferences* preferences = root.state().preferences()) preferences->setStringList(customEmojiKey(owner), texts);
    const QString folder = stickerFolder(root.state().folders().documents(), owner);
    QDir().mkpath(folder);
    // Numbers are padded to three digits so that name order is number order: 002.png sorts before
    // 010.png, where 2.png would sort after 10.png.
    for (int i = 0; i < stickers; ++i)
        stickerPicture(i).save(QDir(folder).filePath(QStringLiteral("%1.png").arg(i, 3, 10, QLatin1Char('0'))), "PNG");

    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("emoji-panel-host"));
    page->setAutoFillBackground(false);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    // The stretch above the panel pushes it to the bottom edge, where it sits under a
    // conversation.
    column->addStretch();
    // The navigator is dereferenced here without a check, so the root must have one by the time
    // the sign-in above is done.
    ScreenContext context{root.state(), root.state().clock(), *root.navigator(), {}};
    // Both callbacks do nothing, as the page has no conversation behind it to receive a choice.
    auto* panel = new PersonalizedEmojiPanel(context, [](const QString&) {}, [](QString) -> QCoro::Task<void> { co_return; });
    column->addWidget(panel);
    VeradRouteOptions instant;
    // An instant push leaves no transition to finish, so settling is enough before the tab is
    // changed.
    instant.instant = true;
    fireAndForget(root.navigator()->pushPage(page, QStringLiteral("emoji-panel"), instant), "the panel's page");
    settle();
    panel->setCustomTab(true);
    settle();
    return panel;
}

} // namespace

void addPersonalScreens(std::map<QString, Fixture>& fixtures)
{
    fixtures[QStringLiteral("blocked-empty")] = {{1100, 720}, [](KavoPrivateChatApp& r) {
        openBlockedPage(r, VeradSettingsDestination::blocked, Json::array());
    }};
    fixtures[QStringLiteral("blocked-list")] = {{1100, 720}, [](KavoPrivateChatApp& r) {
        openBlockedPage(r, VeradSettingsDestination::blocked, threeBlocked);
    }};
    fixtures[QStringLiteral("safety")] = {{1100, 720}, [](KavoPrivateChatApp& r) { openSafety(r); }};
    fixtures[QStringLiteral("report-dialog")] = {{1100, 720}, [](KavoPrivateChatApp& r) {
        openSafety(r);
        // The button exists only once the group's members have reached the page. If it is missing,
        // the steps below find no field either and the screen shows the plain safety page.
        if (auto* report = r.findChild<QAbstractButton*>(QStringLiteral("report-contact-g1"))) report->click();
        settle();
        finishScreenAnimations(r);
        // The field is looked up after the dialog has settled because the click is what creates
        // it.
        if (auto* field = r.findChild<ReportReasonField*>(QStringLiteral("report-reason")))
            field->setPlainText(QStringLiteral("Sends the same link to every member of the group."));
        settle();
        finishScreenAnimations(r);
    }};
    // The texts run from a single emoji to a whole sentence, so the layout has to deal with very
    // different widths. Seven stickers take the first seven colours, with no picture repeated.
    fixtures[QStringLiteral("emoji-panel-custom")] = {{480, 760}, [](KavoPrivateChatApp& r) {
        hostPanel(r, {QStringLiteral("👍"), QStringLiteral("On my way!"), QStringLiteral("😂😂"), QStringLiteral("Talk soon"),
                      QStringLiteral("❤️"), QStringLiteral("Running five minutes late, sorry")},
                  7);
    }};
    fixtures[QStringLiteral("emoji-panel-full")] = {{480, 760}, [](KavoPrivateChatApp& r) {
        QStringList texts;
        // Forty faces, one emoji each, as a full collection would hold rather than numbered stand-ins.
        for (char32_t face = 0x1F600; face < 0x1F600 + 40; ++face) texts << QString::fromUcs4(&face, 1);
        // The stickers fill the collection up to kPersonalCollectionLimit, so one more picture
        // goes over it. The forty faces above are a literal count and do not follow the constant.
        PersonalizedEmojiPanel* panel = hostPanel(r, texts, kPersonalCollectionLimit);
        // One more picture is refused as a whole. The offscreen window is never active: the program is put in
        // front as a user's window would be.
        r.state().updateLifecycleState(AppLifecycleState::resumed);
        auto picker = std::make_shared<FixtureGalleryPicker>();
        const QString extra = QDir(r.state().folders().temporary()).filePath(QStringLiteral("extra.png"));
        // The picture must be on disk before the draft is made, because the draft carries its path
        // and the size read from the file.
        stickerPicture(3).save(extra, "PNG");
        picker->queue({ChatMediaDraft{extra, MessageKind::image, QStringLiteral("image/png"), QStringLiteral("extra.png"), std::nullopt, QFileInfo(extra).size(), false, false}});
        (void)setChatGalleryPicker(r.state(), picker);
        // A QCoro task starts running as soon as it is called, so the picker had to be set before
        // this line. The wait ends when the panel is no longer busy or after five seconds.
        fireAndForget(panel->addImages(), "the refused addition");
        waitUntil([panel] { return !panel->busy(); });
        settle();
    }};
}

} // namespace app_screens
