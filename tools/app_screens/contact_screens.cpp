/*
 * Builds the contact screens by name, each on a bare sheet over the given state. A builder first
 * signs in the account through signedIn; those whose widgets ask the network go through serve,
 * which also starts a loopback server and points the state's config at it. The builders then
 * adjust the canned answers where needed, create the sheet, page or rows, and mostly spin the
 * event loop in contactWaitFor until the answers are in. The order matters: config and answers
 * have to be in place before the widget is created, since it may ask at once.
 */
#include "contact_screens.h"

#include "app_screens_fixture.h"
#include "attachment_screens.h"

#include "base/async.h"
#include "base/clock.h"
#include "base/json.h"
#include "contacts/add_contact_sheet.h"
#include "contacts/contact_card.h"
#include "contacts/contact_card_page.h"
#include "contacts/contact_note_sheet.h"
#include "contacts/requests_page.h"
#include "model/chat_message.h"
#include "model/user_account.h"
#include "net/app_config.h"
#include "session/app_state.h"
#include "tests/support/fake_contact_routes.h"
#include "tests/support/fake_server.h"
#include "verad/verad_frames.h"
#include "verad/verad_overlay_host.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QTimer>

namespace kavo::tools {
namespace {

// A served contactPicture: a soft gradient in two colours.
std::string contactPicture(QRgb from, QRgb to, QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, size.width(), size.height());
    gradient.setColorAt(0, QColor::fromRgb(from));
    gradient.setColorAt(1, QColor::fromRgb(to));
    painter.fillRect(image.rect(), gradient);
    // The painter has to let go of the image before it is saved below. The JPEG bytes then leave
    // as base64 because they travel inside a JSON string.
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 85);
    return bytes.toBase64().toStdString();
}

Json item(const QString& id, QRgb from, QRgb to, bool video = false)
{
    Json json = Json::object();
    json["id"] = id.toStdString();
    json["thumbnail"] = contactPicture(from, to, {160, 160});
    json["kind"] = video ? "video" : "image";
    return json;
}

// The name and username are Ana Lima's whatever the id. Only rich adds a cover and the three
// items, the second a video; without it items is still present, as an empty array.
Json preview(const QString& id, bool rich)
{
    Json profile = test::FakeContactRoutes::contact(id, {}, QStringLiteral("ana.lima"));
    profile["display_name"] = "Ana Lima";
    profile["profile_signature"] = "Climbing on weekends, coffee on weekdays.";
    if (rich) profile["cover_image"] = contactPicture(0xFF2E6B57, 0xFFB5D99C, {640, 240});
    Json answer = Json::object();
    answer["profile"] = profile;
    answer["items"] = Json::array();
    if (rich) {
        answer["items"].push_back(item(QStringLiteral("p1"), 0xFF6A8CAF, 0xFFE3C9A0));
        answer["items"].push_back(item(QStringLiteral("p2"), 0xFFB0574F, 0xFFF2D0A9, true));
        answer["items"].push_back(item(QStringLiteral("p3"), 0xFF44617B, 0xFF9CC5A1));
    }
    return answer;
}

// The loopback server the screen's contact book asks; it stays up to the end of the run, since a sheet
// may still hold its request while the root goes.
struct ScreenServer {
    test::FakeServer server;
    test::FakeContactRoutes routes{server};

    explicit ScreenServer(AppState& state)
    {
        // Saved before anything is created on the sheet, so the first request already goes to this
        // server.
        state.saveConfig(AppConfig(server.origin().toString(QUrl::StripTrailingSlash), AppLanguage::en));
        routes.previewAnswer = preview(QStringLiteral("u7"), true);
        routes.setShowcase(QStringLiteral("me"), preview(QStringLiteral("me"), true));
    }
};

// The screens' account "mei.lin" (id "me") with five contacts, as the home's screens have it.
void signedIn(AppState& state)
{
    // A state that has a user is left as it is, so a second call does not add the contacts twice.
    if (state.session().user) return;
    UserAccount me;
    me.id = QStringLiteral("me");
    me.username = QStringLiteral("mei.lin");
    state.session().token = QStringLiteral("primary-token");
    state.session().user = me;
    app_screens::addScreenContacts(state);
    // Told once, after user, token and contacts are all set, so listeners find the three in
    // agreement.
    state.notifyFeatureChange(StateSlice::session | StateSlice::contacts);
}

// Each call makes a new server and points the config at it. The returned reference lets a builder
// change the answers before its widget asks.
ScreenServer& serve(AppState& state)
{
    signedIn(state);
    return *new ScreenServer(state);
}

// Runs the loop until the condition holds, a few seconds at most.
void contactWaitFor(const std::function<bool()>& condition)
{
    QElapsedTimer elapsed;
    elapsed.start();
    // The wait ends by the clock at 4000 ms and does not report that the condition never held.
    while (!condition() && elapsed.elapsed() < 4000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
        VeradFrames::pump();
    }
    // Forty more passes follow even when the condition held at once, giving replies and frames
    // started by the last change time to land.
    for (int i = 0; i < 40; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
        VeradFrames::pump();
    }
}

AddContactSheet* sheetOf(QWidget& sheet)
{
    return sheet.window()->findChild<AddContactSheet*>(QStringLiteral("add-contact-sheet"));
}

enum class Add { search, preview, targetError, result };

// search only types a name and returns. preview types it and looks it up. targetError and result
// open with the target u7 and do no lookup here, and only result goes on to send the request and
// wait for its dialog.
void buildAdd(QWidget& sheet, AppState& state, Add shown)
{
    ScreenServer& served = serve(state);
    // Set before the sheet opens. The sheet's target is u7 while this answer carries u9, so the
    // profile that comes back is not the one asked for.
    if (shown == Add::targetError) served.routes.previewAnswer = preview(QStringLiteral("u9"), false);
    overSheet(sheet, [&sheet, &state, shown] {
        std::optional<QString> target;
        if (shown == Add::targetError || shown == Add::result) target = QStringLiteral("u7");
        fireAndForget(showAddContactSheet(&sheet, state, target), "the add-contact sheet");
        // showAddContactSheet is only started above, so the form is polled for by name before it
        // is used.
        contactWaitFor([&sheet] { return sheetOf(sheet) != nullptr; });
        AddContactSheet* form = sheetOf(sheet);
        if (shown == Add::search) {
            form->findChild<QLineEdit*>(QStringLiteral("add-contact-username"))->setText(QStringLiteral("ana.lima"));
            return;
        }
        if (shown == Add::preview) {
            form->findChild<QLineEdit*>(QStringLiteral("add-contact-username"))->setText(QStringLiteral("ana.lima"));
            form->lookup();
        }
        // Not loading is also true before a lookup has started, so the wait asks for a preview or
        // an error text as well.
        contactWaitFor([form] { return !form->loading() && (form->preview() || form->errorText()); });
        if (shown != Add::result) return;
        form->send();
        contactWaitFor([&sheet] { return sheet.window()->findChild<QWidget*>(QStringLiteral("contact-request-result")) != nullptr; });
    });
}

void buildCardPage(QWidget& sheet, AppState& state, bool own)
{
    ScreenServer& served = serve(state);
    served.routes.publicCard = true;
    ContactCardSubject subject;
    subject.accountId = own ? QStringLiteral("me") : QStringLiteral("c1");
    subject.displayName = own ? QStringLiteral("Mei Lin") : QStringLiteral("Kenji Sato");
    subject.avatarPreset = own ? 3 : 5;
    const ContactPreview shown = ContactPreview::fromJson(preview(subject.accountId, true));
    subject.cover = shown.coverImage;
    subject.photos = shown.items;
    auto* column = new QVBoxLayout(&sheet);
    column->setContentsMargins(0, 0, 0, 0);
    auto* page = new ContactCardSharePage(state, subject, &sheet);
    column->addWidget(page);
    page->select(own ? QStringLiteral("c2") : QStringLiteral("c0"));
    // Only the own card waits for the public flag. For the other account the condition holds at
    // once, which leaves just the forty closing passes.
    contactWaitFor([page, own] { return !own || page->publicFlag().has_value(); });
}

void buildBubbles(QWidget& sheet, AppState& state, bool placeholder)
{
    ScreenServer& served = serve(state);
    // The refusal is in place before the rows are added, so the card for u7 gets a 404 instead of
    // a profile.
    if (placeholder) served.routes.refuse("POST", QStringLiteral("/contacts/preview"), 404, QStringLiteral("User not found"));
    const Timestamp now = state.clock().now();
    const std::vector<ChatMessage> all = {
        ChatMessage(QStringLiteral("k1"), QStringLiteral("c0"), false, QStringLiteral("You two should meet!"), now.plusMillis(-8 * 60'000),
                    QStringLiteral("sent"), false),
        ChatMessage(QStringLiteral("k2"), QStringLiteral("c0"), false,
                    contactCardText(QStringLiteral("u7"), QStringLiteral("Ana climbs with us on Saturdays.\nSay hi from me!")),
                    now.plusMillis(-7 * 60'000), QStringLiteral("sent"), false),
    };
    addMessageRows(sheet, state, all);
    // The condition never holds, so this runs the full four seconds and then the closing passes:
    // no handle on the bubble is kept that could tell when its preview is in.
    contactWaitFor([] { return false; });
}

void buildNote(QWidget& sheet, AppState& state)
{
    signedIn(state);
    overSheet(sheet, [&sheet, &state] {
        // A copy: the note goes into the sheet and leaves the stored contact as it was.
        Contact contact = state.contacts().contacts.value(0);
        contact.note = QStringLiteral("Noor from the studio");
        showContactNoteSheet(&sheet, state, contact);
        contactWaitFor([] { return false; });
    });
}

void buildRequests(QWidget& sheet, AppState& state, bool empty)
{
    signedIn(state);
    if (!empty) {
        const QStringList names = {QStringLiteral("Yara Costa"), QStringLiteral(""), QStringLiteral("Tomás Ruiz")};
        const QStringList users = {QStringLiteral("yara"), QStringLiteral("felix.b"), QStringLiteral("tomas")};
        for (int i = 0; i < names.size(); ++i) {
            ContactInvite invite;
            invite.id = QStringLiteral("r%1").arg(i);
            invite.username = users[i];
            if (!names[i].isEmpty()) invite.displayName = names[i];
            invite.avatarPreset = i + 2;
            state.contacts().requests.append(invite);
        }
    }
    state.setStatus(empty ? QString() : QStringLiteral("Contact accepted."), StateSlice::contacts);
    auto* column = new QVBoxLayout(&sheet);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new RequestsPage(state, &sheet));
}

RowScreen add(Add shown)
{
    return {{480, 760}, [shown](QWidget& sheet, AppState& state) { buildAdd(sheet, state, shown); }};
}

} // namespace

// Building the map only stores functions; no server starts and no state changes until a screen's
// function is called.
std::map<QString, RowScreen> contactScreens()
{
    return {
        {QStringLiteral("add-contact-search"), add(Add::search)},
        {QStringLiteral("add-contact-preview"), add(Add::preview)},
        {QStringLiteral("add-contact-target-error"), add(Add::targetError)},
        {QStringLiteral("add-contact-result"), add(Add::result)},
        {QStringLiteral("contact-card-page-own"), {{480, 900}, [](QWidget& s, AppState& st) { buildCardPage(s, st, true); }}},
        {QStringLiteral("contact-card-page-other"), {{480, 900}, [](QWidget& s, AppState& st) { buildCardPage(s, st, false); }}},
        {QStringLiteral("contact-card-bubble"), {{480, 560}, [](QWidget& s, AppState& st) { buildBubbles(s, st, false); }}},
        {QStringLiteral("contact-card-bubble-placeholder"), {{480, 560}, [](QWidget& s, AppState& st) { buildBubbles(s, st, true); }}},
        {QStringLiteral("contact-note-sheet"), {{480, 560}, buildNote}},
        {QStringLiteral("requests-page"), {{480, 640}, [](QWidget& s, AppState& st) { buildRequests(s, st, false); }}},
        {QStringLiteral("requests-empty"), {{480, 640}, [](QWidget& s, AppState& st) { buildRequests(s, st, true); }}},
    };
}

} // namespace kavo::tools
