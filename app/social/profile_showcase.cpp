// The profile showcase page, its loads and its editing.
#include "social/profile_showcase.h"

#include "base/async.h"
#include "base/errors.h"
#include "base/json.h"
#include "contacts/add_contact_sheet.h"
#include "contacts/contact_card_label.h"
#include "contacts/contact_card_page.h"
#include "home/home_conversation_pane.h"
#include "media/chat_media_draft.h"
#include "media/external_media_access.h"
#include "messaging/send_operations.h"
#include "net/api_client.h"
#include "net/api_path.h"
#include "net/chat_offload.h"
#include "profile/avatar_preview_page.h"
#include "profile/personal_details_summary.h"
#include "profile/profile_crop_page.h"
#include "profile/profile_image_bytes.h"
#include "profile/user_avatar.h"
#include "session/app_state.h"
#include "settings/verad_settings_texts.h"
#include "social/showcase_presentation.h"
#include "social/showcase_updates.h"
#include "social/social_pages.h"
#include "texts/local_text.h"
#include "verad/verad_buttons.h"
#include "verad/verad_dialogs.h"
#include "verad/verad_navigator.h"
#include "verad/verad_painted_button.h"
#include "verad/verad_style.h"
#include "verad/verad_text_area.h"
#include "verad/verad_text_fit.h"
#include "verad/verad_theme_scope.h"
#include "verad/verad_tokens.h"

#include <QBuffer>
#include <QFile>
#include <QHBoxLayout>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace kavo {

// The fixed header: the cover cropped to fill (a soft accent wash without one), darkened at the bottom so
// the avatar and the signature stand out.
class ShowcaseHeader final : public QWidget {
public:
    explicit ShowcaseHeader(QWidget* parent) : QWidget(parent) { setObjectName(QStringLiteral("showcase-fixed-header")); }
    // A null image is allowed and brings the accent wash back.
    void setCover(const QImage& cover)
    {
        cover_ = cover;
        update();
    }
    [[nodiscard]] bool coverShown() const { return !cover_.isNull(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const VeradTokens& tokens = VeradThemeScope::tokensOf(this);
        if (!cover_.isNull()) {
            // The expanded size covers the header in both directions, so the offsets below are
            // zero or negative and the overhang is cut evenly. A 400x300 cover in an 800x300
            // header grows to 800x600 and is drawn from y = -150.
            const QSizeF filled = QSizeF(cover_.size()).scaled(QSizeF(size()), Qt::KeepAspectRatioByExpanding);
            painter.drawImage(QRectF(QPointF((width() - filled.width()) / 2, (height() - filled.height()) / 2), filled), cover_);
        } else {
            QLinearGradient wash(0, 0, width(), height());
            wash.setColorAt(0, QColor::fromRgba(tokens.accentFill));
            wash.setColorAt(1, QColor::fromRgba(tokens.accentSoftOpaque()));
            painter.fillRect(rect(), wash);
        }
        // The shade lies over the cover and the wash alike. It is fully transparent down to 45% of
        // the height and reaches its darkest at the bottom edge.
        QLinearGradient shade(0, height() * 0.45, 0, height());
        shade.setColorAt(0, QColor(0, 0, 0, 0));
        shade.setColorAt(1, QColor(0, 0, 0, 120));
        painter.fillRect(rect(), shade);
    }

private:
    QImage cover_;
};

namespace {

const QString kUnavailable = QStringLiteral("unavailable");

// The avatar of the header as a button named "Profile avatar".
class AvatarButton final : public VeradPaintedButton {
public:
    AvatarButton(const QString& label, QWidget* parent) : VeradPaintedButton(parent, 0.96)
    {
        setObjectName(QStringLiteral("showcase-header-avatar"));
        setAccessibleName(label);
        setToolTip(label);
        setFocusPolicy(Qt::StrongFocus);
        avatar_ = new UserAvatar(QString(), 96, kAvatarIconColor, std::nullopt, std::nullopt, this);
        // The avatar is a child widget covering most of the button; without this it would receive
        // the clicks instead of the button.
        avatar_->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    // The button is six pixels larger than the avatar and places it at 3,3, which leaves a frame
    // three pixels wide for paintButton() to fill. A side of 96 gives a button of 102x102.
    // arrange() calls this again on every layout, so name, picture and size stay current.
    void set(const QString& name, int preset, const std::optional<QString>& image, double side)
    {
        avatar_->setAvatar(name, preset, image);
        avatar_->setAvatarSize(side);
        setFixedSize(int(side) + 6, int(side) + 6);
        avatar_->setGeometry(3, 3, int(side), int(side));
    }
    [[nodiscard]] UserAvatar* avatar() const { return avatar_; }

protected:
    void paintButton(QPainter& painter) override
    {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        // A white frame following the avatar's rounded square.
        QPainterPath frame;
        frame.addRoundedRect(QRectF(rect()), 11, 11);
        painter.fillPath(frame, QColor(255, 255, 255, 235));
        paintFocusRing(painter, frame);
    }

private:
    UserAvatar* avatar_;
};

// A round button over a picture: white glyph on a dark translucent disc, named by its tooltip.
VeradRoundButton* pictureButton(VeradGlyph glyph, const QString& label, double diameter, QRgb fill, QWidget* parent)
{
    VeradRoundLook look;
    look.fill = fill;
    look.glyphColor = 0xFFFFFFFF;
    look.diameter = diameter;
    look.glyphSize = diameter / 2;
    look.pressHighlight = 0x33FFFFFF;
    auto* button = new VeradRoundButton(glyph, label, look, parent);
    button->setToolTip(label);
    button->setAccessibleName(label);
    button->setFocusPolicy(Qt::StrongFocus);
    return button;
}

// The header's buttons on the cover.
VeradRoundButton* headerButton(VeradGlyph glyph, const QString& label, const QString& key, QWidget* parent)
{
    VeradRoundButton* button = pictureButton(glyph, label, 40, 0x73000000, parent);
    button->setObjectName(key);
    return button;
}

// The action button on a tile's top right corner.
VeradRoundButton* tileButton(VeradGlyph glyph, const QString& label, QWidget* parent)
{
    return pictureButton(glyph, label, 34, 0x99000000, parent);
}

// A plain-text label: other users' names, captions and signatures never render as rich text.
QLabel* plainLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

// --- drafts -------------------------------------------------------------------------------------------

QCoro::Task<ShowcaseDraft> ShowcaseDraft::prepare(WorkerPools& workers, PickedMediaFile file)
{
    // A picture that cannot be prepared leaves here as an exception before any draft exists;
    // choose() turns it into the page's error row.
    auto preparing = prepareShowcaseImage(workers, file.path);
    ShowcaseImage picture = co_await std::move(preparing);
    ShowcaseDraft draft;
    // The id is made on the client and stays with the draft: it keys the tile, the caption edits
    // and the removal, and publish() sends it along.
    draft.id = newClientId(QStringLiteral("showcase"));
    // Copied first, because the next line moves the whole picture away.
    draft.thumbnail = picture.thumbnail;
    draft.picture = std::move(picture);
    co_return draft;
}

// Sends one draft as a single JSON body with both picture sizes as base64 text. The draft is not
// changed, so one whose post failed can be sent again under the same id. Errors reach the caller,
// which decides whether the draft stays.
QCoro::Task<void> ShowcaseDraft::publish(ApiClient client) const
{
    Json body = Json::object();
    body["id"] = id.toStdString();
    body["image"] = picture.full.toBase64().toStdString();
    body["thumbnail"] = picture.thumbnail.toBase64().toStdString();
    // Trimmed only on the way out; the editor and the draft keep the caption as typed.
    body["caption"] = caption.trimmed().toStdString();
    body["visibility"] = "signed_in_users";
    auto posting = client.post(QStringLiteral("/showcase/photos"), std::move(body));
    co_await std::move(posting);
}

// --- page ---------------------------------------------------------------------------------------------

ProfileShowcasePage::ProfileShowcasePage(const ScreenContext& context, QString userId, bool embedded,
                                         bool returnToConversation, QWidget* parent)
    : QWidget(parent), context_(context), userId_(std::move(userId)), embedded_(embedded),
      returnToConversation_(returnToConversation), session_(context.state.session().token)
{
    // The page belongs to the session token stored in the initialiser list. Once the app holds
    // another token, sameSession() fails and refresh() blanks the page instead of showing one
    // account's data under another. Only the fixed parts are built here; the header's controls and
    // the tiles are made by refresh() when the page may be shown.
    setObjectName(QStringLiteral("profile-showcase-page"));
    setFocusPolicy(Qt::StrongFocus);
    AppState& state = context_.state;

    header_ = new ShowcaseHeader(this);
    feed_ = new QScrollArea(this);
    feed_->setObjectName(QStringLiteral("showcase-feed"));
    feed_->setFrameShape(QFrame::NoFrame);
    feed_->setWidgetResizable(true);
    feed_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    VeradStyle::applyTo(feed_);
    VeradStyle::applyTo(feed_->verticalScrollBar());
    // Made without a parent because setWidget() below hands it to the scroll area, which then owns
    // it.
    feedBody_ = new QWidget;
    feedBody_->setObjectName(QStringLiteral("showcase-feed-body"));
    feedColumn_ = new QVBoxLayout(feedBody_);
    feedColumn_->setContentsMargins(16, 12, 16, 24);
    feedColumn_->setSpacing(12);
    feed_->setWidget(feedBody_);

    counterRow_ = new QWidget(feedBody_);
    auto* counterLine = new QHBoxLayout(counterRow_);
    counterLine->setContentsMargins(0, 0, 0, 0);
    counter_ = new SocialToneLabel(QString(), &VeradTokens::inkSecondary, counterRow_);
    counter_->setObjectName(QStringLiteral("showcase-count"));
    counter_->setFont(veradPlainFont(15, 600));
    add_ = new QPushButton(text("v71", QStringLiteral("add")), counterRow_);
    add_->setObjectName(QStringLiteral("add-showcase-photos"));
    VeradStyle::applyTo(add_);
    connect(add_, &QPushButton::clicked, this, [this] { fireAndForget(choose(), "the showcase photo choice"); });
    counterLine->addWidget(counter_);
    counterLine->addStretch(1);
    counterLine->addWidget(add_);
    feedColumn_->addWidget(counterRow_);

    progress_ = new QProgressBar(feedBody_);
    progress_->setObjectName(QStringLiteral("showcase-progress"));
    // A range of 0 to 0 makes Qt draw a moving busy bar, as a load has no measurable progress.
    progress_->setRange(0, 0);
    progress_->setTextVisible(false);
    progress_->setFixedHeight(3);
    feedColumn_->addWidget(progress_);

    errorRow_ = new QWidget(feedBody_);
    auto* errorLine = new QHBoxLayout(errorRow_);
    errorLine->setContentsMargins(0, 0, 0, 0);
    errorLabel_ = new SocialToneLabel(text("v71", kUnavailable), &VeradTokens::danger, errorRow_);
    errorLabel_->setObjectName(QStringLiteral("showcase-error"));
    errorLabel_->setWordWrap(true);
    retry_ = new VeradRoundButton(VeradGlyph::refresh, text("", QStringLiteral("retrySend")), VeradRoundLook{}, errorRow_);
    retry_->setObjectName(QStringLiteral("showcase-retry"));
    retry_->setToolTip(text("", QStringLiteral("retrySend")));
    connect(retry_, &QAbstractButton::clicked, this, [this] { fireAndForget(load(), "the showcase load"); });
    errorLine->addWidget(errorLabel_, 1);
    errorLine->addWidget(retry_);
    feedColumn_->addWidget(errorRow_);

    empty_ = new SocialToneLabel(text("v71", QStringLiteral("empty")), &VeradTokens::inkMuted, feedBody_);
    empty_->setObjectName(QStringLiteral("showcase-empty"));
    empty_->setAlignment(Qt::AlignCenter);
    empty_->setMinimumHeight(120);
    feedColumn_->addWidget(empty_);

    itemsBox_ = new QWidget(feedBody_);
    itemsColumn_ = new QVBoxLayout(itemsBox_);
    itemsColumn_->setContentsMargins(0, 0, 0, 0);
    itemsColumn_->setSpacing(20);
    feedColumn_->addWidget(itemsBox_);
    feedColumn_->addStretch(1);

    // A child of the page rather than of the feed, so it keeps its place at the bottom edge while
    // the tiles scroll. arrange() shortens the feed to make room for it.
    publish_ = new QPushButton(this);
    publish_->setObjectName(QStringLiteral("publish-showcase-drafts"));
    publish_->setProperty("primary", true);
    VeradStyle::applyTo(publish_);
    connect(publish_, &QPushButton::clicked, this, [this] { fireAndForget(publish(), "the showcase publish"); });

    // A change of session, lock, contacts or config leads to the same full redraw. This is also
    // how the page goes blank on a lock and comes back after it.
    state.whenChanged(StateSlice::session | StateSlice::lock | StateSlice::contacts | StateSlice::config, this,
                      [this] { refresh(); });
    // Drawn once before the load starts, so that what the session or the contact list already
    // knows, such as the name and avatar, shows while the request runs.
    refresh();
    fireAndForget(load(), "the showcase load");
}

ProfileShowcasePage::~ProfileShowcasePage()
{
    // A QPointer to the page stays set until the base class destructors run. closed_ makes
    // pageVisible() false for callbacks arriving in between, and the new generation marks a
    // running load as outdated.
    closed_ = true;
    ++loadGeneration_;
}

// A short window gets a fixed 150 so that the feed keeps some room. From 500 upwards the header
// takes 44% of the height within 280 to 460: 600 gives 264, raised to 280; 800 gives 352; 1100
// gives 484, cut to 460.
int ProfileShowcasePage::headerHeightFor(int windowHeight)
{
    if (windowHeight < 500) return 150;
    return std::clamp(int(std::lround(windowHeight * 0.44)), 280, 460);
}

// False without a signed-in user, so callers may read the session's user after a true result.
bool ProfileShowcasePage::ownPage() const
{
    const std::optional<UserAccount>& user = context_.state.session().user;
    return user && user->id == userId_;
}

bool ProfileShowcasePage::sameSession() const
{
    return context_.state.session().token == session_;
}

bool ProfileShowcasePage::appLocked() const
{
    return context_.state.locked();
}

// The condition for showing anything private and for starting an action. Code that resumes after a
// wait asks again, because a lock, a sign-out or a change of account can happen while a dialog or
// a request is open.
bool ProfileShowcasePage::pageVisible() const
{
    return !closed_ && context_.state.signedIn() && sameSession() && !appLocked();
}

// Returns a copy, so the caller can keep it after the contact list has changed.
std::optional<Contact> ProfileShowcasePage::contact() const
{
    for (const Contact& contact : context_.state.contacts().contacts)
        if (contact.id == userId_) return contact;
    return std::nullopt;
}

// The table name picks the text source; any other name, such as the empty one used for general
// labels, falls through to the app's main texts.
QString ProfileShowcasePage::text(const char* table, const QString& key) const
{
    const AppState& state = context_.state;
    const QLatin1String name(table);
    if (name == QLatin1String("v69")) return v69Text(state, key);
    if (name == QLatin1String("v71")) return v71Text(state, key);
    if (name == QLatin1String("v72")) return v72Text(state, key);
    if (name == QLatin1String("card")) return contactCardLabel(state, key);
    return state.t().call(key);
}

// The loaded profile wins. Until it arrives the page falls back to the signed-in account on its
// own page, then to a saved contact, and gives an empty name for a stranger. The avatar methods
// below follow the same order, so name and picture come from the same source.
QString ProfileShowcasePage::headerName() const
{
    if (profile_) return profile_->name();
    const std::optional<UserAccount>& user = context_.state.session().user;
    if (ownPage() && user) return user->name();
    if (const std::optional<Contact> known = contact()) return known->name();
    return QString();
}

std::optional<QString> ProfileShowcasePage::headerAvatarImage() const
{
    if (profile_) return profile_->avatarImage;
    // The user can be read without a test here, because ownPage() is true only when there is one.
    if (ownPage()) return context_.state.session().user->avatarImage;
    if (const std::optional<Contact> known = contact()) return known->avatarImage;
    return std::nullopt;
}

int ProfileShowcasePage::headerAvatarPreset() const
{
    if (profile_) return profile_->avatarPreset;
    const std::optional<UserAccount>& user = context_.state.session().user;
    if (ownPage() && user) return user->avatarPreset;
    if (const std::optional<Contact> known = contact()) return known->avatarPreset;
    return 0;
}

// Unlike the name, an empty signature in the loaded profile does not end the search: the account's
// or the contact's signature is used instead. An empty result makes refresh() leave the line out.
QString ProfileShowcasePage::signature() const
{
    if (profile_ && !profile_->profileSignature.isEmpty()) return profile_->profileSignature;
    const std::optional<UserAccount>& user = context_.state.session().user;
    if (ownPage() && user && !user->profileSignature.isEmpty()) return user->profileSignature;
    if (const std::optional<Contact> known = contact()) return known->profileSignature;
    return QString();
}

// Looks for the navigator around this page first, so a page embedded in a pane opens its screens
// there; the context's navigator serves only when none is found.
VeradNavigator& ProfileShowcasePage::navigator() const
{
    if (VeradNavigator* nearest = VeradNavigator::of(this)) return *nearest;
    return context_.navigator;
}

// --- loading ------------------------------------------------------------------------------------------

QCoro::Task<void> ProfileShowcasePage::load()
{
    QPointer<ProfileShowcasePage> self(this);
    // Each load takes a new number and only the latest may write to the page. publish(), remove()
    // and the cover edits raise it too, so an answer asked for before a change cannot bring the
    // old content back. loading_ is not set here, so a reload leaves the current tiles on screen
    // until its answer arrives.
    const std::uint64_t generation = ++loadGeneration_;
    const ShowcaseUpdates* updates = ShowcaseUpdates::of(context_.state);
    // Asked after each wait and before touching members. It tests self first, since the page may
    // have been destroyed while the request ran.
    const auto current = [&] { return self && self->open() && self->sameSession() && self->loadGeneration_ == generation; };
    try {
        // Thrown inside the try, so a missing client ends in the same error row and retry button
        // as a failed request.
        if (!updates) throw StateError("The showcase has no server client");
        const ApiClient client = updates->sessionApi(session_);
        auto request = client.get(apiPath({u"showcase", u"users", userId_}));
        const Json answer = co_await std::move(request);
        if (!current()) co_return;
        const Json* listed = jsonMember(answer, "items");
        // The list is accepted under either key; "items" is preferred when both are there.
        if (!listed) listed = jsonMember(answer, "photos");
        if (!listed || !listed->is_array()) throw FormatError("Showcase answer without items");
        // The showcase holds twelve at most: an answer listing more is cut before anything is decoded.
        std::vector<ShowcasePhoto> photos;
        std::vector<QString> thumbnails;
        for (const Json& element : *listed) {
            // Counts the photos kept, not the entries read. Skipped videos take no place: one
            // video followed by twelve photos still gives twelve.
            if (int(photos.size()) >= kMaxItems) break;
            Json shallow = element;
            const Json* thumbnail = jsonMember(element, "thumbnail");
            if (!thumbnail || !thumbnail->is_string()) throw FormatError("Showcase photo thumbnail is not a text");
            // The record is parsed with an empty thumbnail, which keeps the base64 text out of
            // fromJson(). The text is collected separately and decoded off the main thread below.
            shallow["thumbnail"] = "";
            ShowcasePhoto photo = ShowcasePhoto::fromJson(shallow);
            if (photo.isVideo()) continue;
            thumbnails.push_back(QString::fromStdString(thumbnail->get<std::string>()).trimmed());
            photos.push_back(std::move(photo));
        }
        // thumbnails and photos are filled in step, so one index serves both. The pictures are
        // decoded one after another, and the page is checked after each, so an outdated load stops
        // at the next picture instead of decoding the rest.
        for (std::size_t index = 0; index < photos.size(); ++index) {
            auto decoding = decodeBase64OffMain(context_.state.workers(), thumbnails[index]);
            photos[index].thumbnail = co_await std::move(decoding);
            if (!current()) co_return;
        }
        const Json* profile = jsonMember(answer, "profile");
        // An answer without a profile object leaves the earlier profile, details and cover as they
        // were. With one, the cover is cleared first, so a profile without a usable cover goes
        // back to the wash.
        if (profile && profile->is_object()) {
            profile_ = Contact::fromJson(*profile);
            details_ = PersonalDetails::fromJson(profile->value("personal_details", Json()));
            const Json* cover = jsonMember(*profile, "cover_image");
            cover_.clear();
            if (cover && cover->is_string()) {
                const QString text = QString::fromStdString(cover->get<std::string>());
                // The length of the text is tested before decoding, so an oversized cover costs no
                // decoding and counts as no cover.
                if (text.size() <= kCoverTextLimit)
                    if (const SharedPictureBytes bytes = decodeAvatarImage(text)) cover_ = *bytes;
            }
        }
        // There is no wait between the last check and refresh(), so another load cannot get in
        // between and mix its results with these.
        photos_ = std::move(photos);
        error_.reset();
        loading_ = false;
        refresh();
        const Json* revision = jsonMember(answer, "revision");
        // Only another user's showcase is marked as read, and only when the answer carries a
        // whole-number revision that fits 64 bits.
        if (!ownPage() && revision && revision->is_number_integer())
            if (const std::optional<std::int64_t> value = jsonInt64(*revision)) markAfterFrame(generation, *value);
    } catch (const std::exception&) {
        // The failure of an outdated load stays silent; otherwise it would cover the result of the
        // newer one with an error.
        if (!current()) co_return;
        error_ = text("v71", kUnavailable);
        loading_ = false;
        refresh();
    }
}

// Loaded is not yet seen. The mark waits for a visible frame and then tests everything again, so a
// page that was closed, locked, covered by another route, sent to the background or loaded again
// in the meantime does not clear the unread state. A newer load makes its own mark with its own
// revision.
void ProfileShowcasePage::markAfterFrame(std::uint64_t generation, std::int64_t revision)
{
    QPointer<ProfileShowcasePage> self(this);
    AppState* state = &context_.state;
    const QString owner = userId_;
    state->afterVisibleFrame([self, state, owner, generation, revision] {
        if (!self || !self->pageVisible() || !state->lock().foreground || self->loadGeneration_ != generation) return;
        if (!self->topmost()) return;
        if (ShowcaseUpdates* updates = ShowcaseUpdates::of(*state))
            fireAndForget(updates->markShowcaseSeen(owner, revision), "the showcase read mark");
    });
}

// Walks outwards from the parent's navigator and stops with false at the first one whose current
// page neither is this page nor contains it. With no navigator around, only isVisible() counts.
bool ProfileShowcasePage::topmost() const
{
    // The page, or the pane that embeds it, is the top route of every navigator around it.
    for (VeradNavigator* around = VeradNavigator::of(parentWidget()); around;
         around = around->parentWidget() ? VeradNavigator::of(around->parentWidget()) : nullptr) {
        QWidget* top = around->currentPage();
        if (!top || (top != this && !top->isAncestorOf(this))) return false;
    }
    return isVisible();
}

// The loaded photos are kept. While the error is set, refresh() hides the share button and blocks
// adding photos; a successful load() or the start of a publish() clears it.
void ProfileShowcasePage::setError()
{
    error_ = text("v71", kUnavailable);
    refresh();
}

// The page may be destroyed while the dialog is open. Nothing of it is touched after the wait
// here, and callers must test their own QPointer before going on.
QCoro::Task<bool> ProfileShowcasePage::confirm(QString title, QString message)
{
    auto asking = showVeradConfirmDialog(this, std::move(title), std::move(message), text("", QStringLiteral("cancel")),
                                         text("", QStringLiteral("confirm")));
    const bool yes = co_await std::move(asking);
    co_return yes;
}

// Sends no reason, just an empty object for the photo's address. It neither sets busy_ nor changes
// the list, so the page stays usable while the report runs and only a failure shows.
QCoro::Task<void> ProfileShowcasePage::report(QString photoId)
{
    if (!pageVisible()) co_return;
    QPointer<ProfileShowcasePage> self(this);
    auto asking = confirm(text("v71", QStringLiteral("report")), text("v71", QStringLiteral("reportPrompt")));
    const bool yes = co_await std::move(asking);
    if (!yes || !self || !self->pageVisible()) co_return;
    try {
        const ApiClient client = ShowcaseUpdates::of(context_.state)->sessionApi(session_);
        auto posting = client.post(apiPath({u"showcase", u"photos", photoId, u"report"}), Json::object());
        co_await std::move(posting);
    } catch (const std::exception&) {
        if (self && self->open()) self->setError();
    }
}

// Works only from a finished load without an error, so the card does not go out with half the
// data. A name is required: the loaded one, or the account's own on the own page; if both are
// empty nothing opens.
void ProfileShowcasePage::shareCard()
{
    if (!pageVisible() || loading_ || error_) return;
    const std::optional<UserAccount>& user = context_.state.session().user;
    QString name = profile_ ? profile_->name() : QString();
    if (name.isEmpty() && ownPage() && user) name = user->name();
    if (name.isEmpty()) return;
    ContactCardSubject subject;
    subject.accountId = userId_;
    subject.displayName = name;
    // The account's picture steps in only on the own page. For another user without a loaded
    // picture the card carries none and relies on the preset.
    subject.avatarImage = profile_ && profile_->avatarImage ? profile_->avatarImage
                                                            : (ownPage() && user ? user->avatarImage : std::nullopt);
    subject.avatarPreset = profile_ ? profile_->avatarPreset : ownPage() && user ? user->avatarPreset : 0;
    if (!cover_.isEmpty()) subject.cover = std::make_shared<const QByteArray>(cover_);
    subject.photos = photos_;
    auto* page = new ContactCardSharePage(context_.state, std::move(subject));
    page->setObjectName(QStringLiteral("contact-card-share-page"));
    VeradNavigator* target = &navigator();
    // Closes the share page once the card is sent, through the same navigator that showed it.
    page->onSent = [target] { target->pop(); };
    fireAndForget(target->pushPage(page, QStringLiteral("contact-card-share")), "the contact card page");
}

// What a click does depends on whose page it is: the own avatar opens a preview, a stranger's
// opens the sheet for adding a contact, and a contact's leads to the conversation. If the page was
// opened from that conversation, going back one page is enough; opening it again would stack a
// second copy.
void ProfileShowcasePage::avatarAction()
{
    if (!pageVisible()) return;
    if (ownPage()) {
        auto* preview = new AvatarPreviewPage(context_, headerName(), headerAvatarImage(), headerAvatarPreset());
        fireAndForget(navigator().pushPage(preview, avatarPreviewRoute()), "the avatar preview");
        return;
    }
    const std::optional<Contact> known = contact();
    if (!known) {
        fireAndForget(showAddContactSheet(this, context_.state, userId_), "the add-contact sheet");
        return;
    }
    VeradNavigator& target = navigator();
    if (returnToConversation_) {
        target.pop();
        return;
    }
    // The conversation takes this page's place.
    const ScreenContext screen = context_;
    target.pop();
    openHomeConversation(&target, screen, HomeItem(*known));
}

// --- drawing ------------------------------------------------------------------------------------------

void ProfileShowcasePage::resizeEvent(QResizeEvent*)
{
    // The feed gets its new size before refresh() runs, because rebuildItems() takes the tile
    // width from the feed's viewport. refresh() then arranges again with the controls it has made.
    arrange();
    refresh();
}

void ProfileShowcasePage::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F5) {
        fireAndForget(load(), "the showcase load");
        return;
    }
    QWidget::keyPressEvent(event);
}

// Places by hand what no layout manages: header, feed, publish button and the controls on the
// cover. It reads which controls are shown, so it has to run after their visibility is set;
// refresh() calls it last for that reason.
void ProfileShowcasePage::arrange()
{
    const int headerHeight = headerHeightFor(height());
    header_->setGeometry(0, 0, width(), headerHeight);
    // isVisibleTo() answers for the button's own state even while the page is not on screen yet,
    // so the first layout already reserves the right space.
    const int publishHeight = publish_->isVisibleTo(this) ? 64 : 0;
    feed_->setGeometry(0, headerHeight, width(), std::max(0, height() - headerHeight - publishHeight));
    if (publishHeight) {
        const int buttonWidth = std::min(width() - 32, kItemWidth);
        publish_->setGeometry((width() - buttonWidth) / 2, height() - publishHeight + 10, buttonWidth, 44);
    }
    // Centres a column of kItemWidth in a wide window and keeps a margin of 16 in a narrow one,
    // where the halved difference would be small or negative.
    const int side = std::max(16, (width() - kItemWidth) / 2);
    feedColumn_->setContentsMargins(side, 12, side, 24);

    // The header's controls.
    const bool shortWindow = height() < 500;
    const double avatarSide = shortWindow ? 72 : 96;
    auto* avatar = header_->findChild<AvatarButton*>(QStringLiteral("showcase-header-avatar"));
    if (avatar) {
        avatar->set(headerName(), headerAvatarPreset(), headerAvatarImage(), avatarSide);
        avatar->move(16, headerHeight - avatar->height() - 16);
    }
    const int top = 12;
    // The edge moves left as buttons are placed. With the cover button hidden, the share button
    // takes the corner itself.
    int right = width() - 12;
    if (auto* coverButton = header_->findChild<QWidget*>(QStringLiteral("edit-showcase-cover")); coverButton && coverButton->isVisibleTo(header_)) {
        const QSize size = coverButton->sizeHint();
        coverButton->setGeometry(right - size.width(), top, size.width(), size.height());
        right -= size.width() + 4;
    }
    if (auto* share = header_->findChild<QWidget*>(QStringLiteral("share-contact-card")); share && share->isVisibleTo(header_)) {
        const QSize size = share->sizeHint();
        share->setGeometry(right - size.width(), top, size.width(), size.height());
    }
    if (auto* back = header_->findChild<QWidget*>(QStringLiteral("showcase-back"))) {
        const QSize size = back->sizeHint();
        back->setGeometry(12, top, size.width(), size.height());
    }
    if (auto* details = header_->findChild<QWidget*>(QStringLiteral("showcase-fixed-profile-details")); details && details->isVisibleTo(header_)) {
        // Leaves room for the avatar on the left. At a width of 400 with a 96 avatar the box is
        // 240 wide and starts at x = 144, clear of the avatar button, which ends at 118.
        const int boxWidth = std::min(320, std::max(120, width() - int(avatarSide) - 64));
        // With the 16 below it, the limit keeps the box from starting above y = 60, under the row
        // of buttons placed at 12. In a header of 150 it may be 74 high.
        const int boxHeight = std::min(details->sizeHint().height(), headerHeight - 76);
        details->setGeometry(width() - boxWidth - 16, headerHeight - boxHeight - 16, boxWidth, boxHeight);
    }
}

// Brings all widgets in line with the members and may be called at any time. Fixed parts are
// updated in place, the header's buttons are made on first need and then found by object name, and
// the details box is replaced on each call. Code that changes photos_, drafts_, busy_, loading_ or
// error_ calls this afterwards instead of touching widgets.
void ProfileShowcasePage::refresh()
{
    const bool visible = pageVisible();
    const bool own = ownPage();
    header_->setVisible(visible);
    feed_->setVisible(visible);
    if (!visible) {
        // Blank while locked or after the session changed; the tiles are made again on return.
        publish_->hide();
        // Only the widgets go. photos_ and drafts_ keep their contents, captions included, so
        // rebuildItems() can make the same tiles again after an unlock.
        for (auto& [id, item] : items_) delete item.data();
        items_.clear();
        return;
    }

    // Header.
    const int coverWidth = std::min(1600, int(std::ceil(std::max(1, width()) * devicePixelRatioF())));
    // isSharedWith() compares the buffers and not the bytes, so this test is cheap enough for each
    // refresh. The cover is decoded again only after new bytes were assigned or the target width
    // changed.
    if (!cover_.isSharedWith(shownCover_) || coverWidth != shownCoverWidth_) {
        shownCover_ = cover_;
        shownCoverWidth_ = coverWidth;
        header_->setCover(cover_.isEmpty() ? QImage() : decodeShowcasePicture(cover_, coverWidth));
    }
    // This child draws nothing itself: the header paints the cover, and the child's visibility
    // just mirrors whether there is one. It lets the mouse through so that it does not block the
    // controls in the header.
    auto* coverView = header_->findChild<QWidget*>(QStringLiteral("showcase-cover-image"));
    if (!coverView) {
        coverView = new QWidget(header_);
        coverView->setObjectName(QStringLiteral("showcase-cover-image"));
        coverView->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    coverView->setGeometry(header_->rect());
    coverView->setVisible(header_->coverShown());
    auto* avatar = header_->findChild<AvatarButton*>(QStringLiteral("showcase-header-avatar"));
    if (!avatar) {
        avatar = new AvatarButton(text("", QStringLiteral("profileAvatar")), header_);
        connect(avatar, &QAbstractButton::clicked, this, [this] { avatarAction(); });
    }
    auto* back = header_->findChild<VeradRoundButton*>(QStringLiteral("showcase-back"));
    if (!embedded_ && !back) {
        back = headerButton(VeradGlyph::back, text("", QStringLiteral("close")), QStringLiteral("showcase-back"), header_);
        connect(back, &QAbstractButton::clicked, this,
                [this] { fireAndForget(navigator().maybePop(), "the showcase back"); });
    }
    auto* coverButton = header_->findChild<VeradRoundButton*>(QStringLiteral("edit-showcase-cover"));
    // Created only on the own page. The block below still sets its visibility on each refresh, as
    // the signed-in user can change while the page lives.
    if (own && !coverButton) {
        coverButton = headerButton(VeradGlyph::image, text("v71", QStringLiteral("showcaseCover")),
                                   QStringLiteral("edit-showcase-cover"), header_);
        connect(coverButton, &QAbstractButton::clicked, this, [this] { fireAndForget(editCover(), "the showcase cover"); });
    }
    if (coverButton) {
        coverButton->setVisible(own);
        coverButton->setEnabled(!loading_ && !busy_);
        coverButton->setGlyph(busy_ ? VeradGlyph::hourglass : VeradGlyph::image);
    }
    auto* share = header_->findChild<VeradRoundButton*>(QStringLiteral("share-contact-card"));
    if (!share) {
        share = headerButton(VeradGlyph::share, text("card", QStringLiteral("share")), QStringLiteral("share-contact-card"), header_);
        connect(share, &QAbstractButton::clicked, this, [this] { shareCard(); });
    }
    share->setVisible(!loading_ && !error_);

    // Deleted at once rather than later, since arrange() looks the box up by name and must find
    // the new one. Deleting a null pointer is fine on the first call.
    delete header_->findChild<QWidget*>(QStringLiteral("showcase-fixed-profile-details"));
    const QString signatureText = signature();
    const bool detailsShown = !loading_ && !error_ && PersonalDetailsSummary::hasAny(details_);
    if (detailsShown || !signatureText.isEmpty()) {
        auto* box = new QFrame(header_);
        box->setObjectName(QStringLiteral("showcase-fixed-profile-details"));
        box->setStyleSheet(QStringLiteral("#showcase-fixed-profile-details { background: rgba(0,0,0,110); border-radius: 12px; }"));
        auto* column = new QVBoxLayout(box);
        column->setContentsMargins(12, 8, 12, 8);
        column->setSpacing(4);
        if (detailsShown) {
            // The details scroll when the header is short.
            auto* scroller = new QScrollArea(box);
            scroller->setObjectName(QStringLiteral("showcase-details-scroll"));
            scroller->setFrameShape(QFrame::NoFrame);
            scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            scroller->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            scroller->setAlignment(Qt::AlignRight | Qt::AlignTop);
            scroller->setStyleSheet(QStringLiteral("background: transparent;"));
            auto* summary = new PersonalDetailsSummary(context_.state, details_);
            summary->adjustSize();
            scroller->setWidget(summary);
            // A small minimum lets the layout squeeze the details in a short header, while the
            // maximum keeps the area from growing past its contents.
            scroller->setMinimumHeight(std::min(summary->sizeHint().height(), 20));
            scroller->setMaximumHeight(summary->sizeHint().height());
            column->addWidget(scroller, 1);
        }
        if (!signatureText.isEmpty()) {
            QLabel* line = plainLabel(signatureText, box);
            line->setObjectName(QStringLiteral("showcase-profile-signature"));
            line->setWordWrap(true);
            line->setAlignment(Qt::AlignRight);
            line->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
            QFont font = line->font();
            font.setPixelSize(14);
            line->setFont(font);
            // Limits the signature to two lines in a short window and six otherwise, so that a
            // long text cannot push the details out of the box.
            const int lines = height() < 500 ? 2 : 6;
            line->setMaximumHeight(QFontMetrics(font).lineSpacing() * lines);
            column->addWidget(line);
        }
        // A child added to a parent that is already shown stays hidden until it is shown itself,
        // and arrange() would then skip it.
        box->show();
    }

    // Body.
    const int count = int(photos_.size() + drafts_.size());
    counterRow_->setVisible(own);
    counter_->setText(QString::number(count) + QStringLiteral("/12"));
    add_->setEnabled(!busy_ && !loading_ && !error_ && count < kMaxItems);
    progress_->setVisible(loading_);
    errorRow_->setVisible(error_.has_value());
    if (error_) errorLabel_->setText(*error_);
    retry_->setEnabled(!busy_);
    const VeradTokens& tokens = VeradThemeScope::tokensOf(this);
    retry_->setLook(VeradRoundLook{tokens.fillSubtle, tokens.ink, 40, 20, {}, tokens.line});
    empty_->setVisible(!loading_ && !error_ && count == 0);
    // Drafts exist only on the own page, and the button disappears with the last of them, which
    // gives the feed its full height back.
    const bool publishShown = own && !drafts_.empty();
    publish_->setVisible(publishShown);
    publish_->setText(text("v71", QStringLiteral("publish")) + QStringLiteral(" (") + QString::number(drafts_.size())
                      + QStringLiteral(")"));
    publish_->setEnabled(!busy_);
    rebuildItems();
    arrange();
}

// Builds the tile for one photo or one draft; rebuildItems() passes the one that matches the id.
// The handlers capture the id by value and not the pointers, because photos_ and drafts_ move
// their elements when they grow or shrink.
QWidget* ProfileShowcasePage::makeItem(const QString& id, const ShowcasePhoto* photo, ShowcaseDraft* draft)
{
    auto* item = new QWidget(itemsBox_);
    item->setObjectName(QStringLiteral("showcase-") + id);
    item->setMaximumWidth(kItemWidth);
    auto* column = new QVBoxLayout(item);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto* tile = new ShowcaseFeedImage(context_.state, photo ? std::optional<ShowcasePhoto>(*photo) : std::nullopt,
                                       draft ? std::optional<ShowcaseImage>(draft->picture) : std::nullopt, item);
    tile->setObjectName(QStringLiteral("showcase-image-") + id);
    connect(tile, &ShowcaseFeedImage::activated, this, [this, id] { openViewer(id); });
    column->addWidget(tile);
    VeradRoundButton* action = nullptr;
    if (draft) {
        action = tileButton(VeradGlyph::close, text("v69", QStringLiteral("delete")), tile);
        connect(action, &QAbstractButton::clicked, this, [this, id] { removeDraft(id); });
        auto* captionBox = new VeradTextArea(text("v72", QStringLiteral("photoCaption")), 1, 3, item);
        QPlainTextEdit* caption = captionBox->editor();
        caption->setObjectName(QStringLiteral("showcase-caption-") + id);
        // The stored caption goes in before the signal is connected, so filling the editor does
        // not count as an edit.
        caption->setPlainText(draft->caption);
        connect(caption, &QPlainTextEdit::textChanged, this, [this, caption, id] {
            QString value = caption->toPlainText();
            // Text over the limit, typed or pasted, is cut and written back. The blocker keeps
            // that write from calling this handler again, and the cursor is moved to the end
            // because setPlainText() puts it at the start.
            if (value.size() > kCaptionLimit) {
                value.truncate(kCaptionLimit);
                const QSignalBlocker block(caption);
                caption->setPlainText(value);
                caption->moveCursor(QTextCursor::End);
            }
            // The draft is looked up anew for each edit. If it has been published or removed in
            // the meantime, the text goes nowhere.
            for (ShowcaseDraft& each : drafts_)
                if (each.id == id) each.caption = value;
        });
        column->addWidget(captionBox);
    } else if (photo) {
        if (ownPage()) {
            action = tileButton(VeradGlyph::delete_, text("v69", QStringLiteral("delete")), tile);
            connect(action, &QAbstractButton::clicked, this, [this, id] { fireAndForget(remove(id), "the showcase delete"); });
        } else {
            action = tileButton(VeradGlyph::flag, text("v71", QStringLiteral("report")), tile);
            connect(action, &QAbstractButton::clicked, this, [this, id] { fireAndForget(report(id), "the showcase report"); });
        }
        if (!photo->caption.isEmpty()) {
            auto* caption = new SocialToneLabel(photo->caption, &VeradTokens::ink, item);
            // The caption comes from another user and must not be read as markup.
            caption->setTextFormat(Qt::PlainText);
            caption->setObjectName(QStringLiteral("showcase-caption-text-") + id);
            caption->setWordWrap(true);
            caption->setFont(veradPlainFont(15, 400));
            column->addWidget(caption);
        }
    }
    if (action) {
        action->setObjectName(QStringLiteral("showcase-action-") + id);
        action->setFocusPolicy(Qt::StrongFocus);
        // Kept on the tile's top right corner as the tile resizes.
        tile->installEventFilter(this);
        action->setProperty("cornerAction", true);
    }
    return item;
}

// Matches the tiles to photos_ followed by drafts_. Existing tiles are reused, so a refresh during
// typing leaves the caption editor with its cursor and text; only tiles whose id is gone are
// deleted. A reused tile is not filled again, which means changed content under the same id needs
// the tile dropped first.
void ProfileShowcasePage::rebuildItems()
{
    std::vector<QString> order;
    for (const ShowcasePhoto& photo : photos_) order.push_back(photo.id);
    for (const ShowcaseDraft& draft : drafts_) order.push_back(draft.id);
    for (auto it = items_.begin(); it != items_.end();) {
        // An entry also goes when its widget was destroyed elsewhere and the QPointer is null.
        if (std::find(order.begin(), order.end(), it->first) == order.end() || !it->second) {
            delete it->second.data();
            it = items_.erase(it);
        } else {
            ++it;
        }
    }
    while (QLayoutItem* slot = itemsColumn_->takeAt(0)) delete slot;
    // The keyboard order starts at the add button and then runs tile, action, caption from one
    // item to the next, whatever order the widgets were created in.
    QWidget* previous = add_;
    for (const QString& id : order) {
        QPointer<QWidget>& item = items_[id];
        if (!item) {
            const ShowcasePhoto* photo = nullptr;
            ShowcaseDraft* draft = nullptr;
            for (const ShowcasePhoto& each : photos_)
                if (each.id == id) photo = &each;
            for (ShowcaseDraft& each : drafts_)
                if (each.id == id) draft = &each;
            item = makeItem(id, photo, draft);
        }
        itemsColumn_->addWidget(item, 0, Qt::AlignHCenter);
        item->show();
        // Tiles in list order for the keyboard.
        if (auto* tile = item->findChild<ShowcaseFeedImage*>()) {
            setTabOrder(previous, tile);
            previous = tile;
            if (auto* action = tile->findChild<VeradRoundButton*>()) {
                setTabOrder(previous, action);
                previous = action;
                const QSize size = action->sizeHint();
                // The event filter only reacts to later resizes, so the first position is set
                // here. With a tile 500 wide and a button 34 wide the left edge is at 458.
                action->setGeometry(tile->width() - size.width() - 8, 8, size.width(), size.height());
                action->setEnabled(!busy_);
            }
            if (auto* caption = item->findChild<QPlainTextEdit*>()) {
                setTabOrder(previous, caption);
                previous = caption;
                caption->setEnabled(!busy_);
            }
        }
        // A viewport of 360 gives tiles of 328. Below 232 the width stays at 200, and wide windows
        // stop at kItemWidth.
        const int itemWidth = std::min(kItemWidth, std::max(200, feed_->viewport()->width() - 32));
        item->setFixedWidth(itemWidth);
    }
}

// Only moves the corner button. The event is passed on to the base class, so the tile still
// handles its own resize.
bool ProfileShowcasePage::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize)
        if (auto* tile = qobject_cast<ShowcaseFeedImage*>(watched))
            if (auto* action = tile->findChild<VeradRoundButton*>()) {
                const QSize size = action->sizeHint();
                action->setGeometry(tile->width() - size.width() - 8, 8, size.width(), size.height());
            }
    return QWidget::eventFilter(watched, event);
}

// A published photo is handed over as its record, a draft as its full picture, since that exists
// only in memory. An id that is no longer in either list opens nothing.
void ProfileShowcasePage::openViewer(const QString& itemId)
{
    if (!pageVisible()) return;
    ShowcaseViewer* viewer = nullptr;
    for (const ShowcasePhoto& photo : photos_)
        if (photo.id == itemId) viewer = new ShowcaseViewer(context_.state, photo, std::nullopt);
    for (const ShowcaseDraft& draft : drafts_)
        if (draft.id == itemId) viewer = new ShowcaseViewer(context_.state, std::nullopt, draft.picture.full);
    if (!viewer) return;
    fireAndForget(navigator().pushPage(viewer, QStringLiteral("showcase-viewer")), "the showcase viewer");
    // Moves the focus after the page is pushed, so that key presses go to the viewer and not to
    // the tile that opened it.
    viewer->setFocus();
}

// --- editing ------------------------------------------------------------------------------------------

QCoro::Task<void> ProfileShowcasePage::choose()
{
    // The page's edits share busy_, so while one of them runs this returns at once.
    if (!pageVisible() || !ownPage() || busy_) co_return;
    QPointer<ProfileShowcasePage> self(this);
    // The lock is left out of this test on purpose of the flow: files picked while the app was
    // locked still become drafts, and refresh() keeps them hidden until it is unlocked.
    const auto stillHere = [&] { return self && self->open() && self->sameSession(); };
    busy_ = true;
    refresh();
    const int free = kMaxItems - int(photos_.size() + drafts_.size());
    try {
        if (free > 0) {
            QWidget* parentWidget = this;
            std::function<QCoro::Task<QList<PickedMediaFile>>()> pick = [parentWidget, picker = context_.state.devices().imagePicker]() {
                return picker->pickMultipleMedia(parentWidget, true, false);
            };
            auto picking = media::withExternalMediaAccess<QList<PickedMediaFile>>(context_.state, std::move(pick));
            QList<PickedMediaFile> picked = co_await std::move(picking);
            // Cut to the free places before the kinds are looked at, so an entry that is not an
            // image uses up a place. With three places free and five files picked, a video among
            // the first three leaves two drafts.
            if (picked.size() > free) picked.resize(free);
            for (const PickedMediaFile& file : picked) {
                if (!stillHere()) break;
                if (chatPickedMediaKind(file) != MessageKind::image) continue;
                // One picture at a time, each shown as soon as it is ready. If a later one fails,
                // the drafts already added stay.
                auto preparing = ShowcaseDraft::prepare(context_.state.workers(), file);
                ShowcaseDraft draft = co_await std::move(preparing);
                if (!stillHere()) break;
                drafts_.push_back(std::move(draft));
                refresh();
            }
        }
    } catch (const std::exception&) {
        if (self && self->open()) self->error_ = self->text("v71", kUnavailable);
    }
    // Reached on success, cancel and failure alike. busy_ has to be cleared on each of these
    // paths, or the editing buttons would stay disabled.
    if (!self) co_return;
    busy_ = false;
    refresh();
}

QCoro::Task<void> ProfileShowcasePage::publish()
{
    if (!pageVisible() || !ownPage() || busy_ || drafts_.empty()) co_return;
    QPointer<ProfileShowcasePage> self(this);
    auto asking = confirm(text("v71", QStringLiteral("publish")), text("v71", QStringLiteral("visibility")));
    const bool yes = co_await std::move(asking);
    if (!yes || !self || !self->pageVisible()) co_return;
    busy_ = true;
    error_.reset();
    // Drops a load that is still running; its list may have been made before the new photos and
    // would replace the one loaded at the end.
    ++loadGeneration_;
    refresh();
    // A copy, because drafts_ loses an element after each successful post while the loop is still
    // running.
    const std::vector<ShowcaseDraft> sending = drafts_;
    bool loadAfter = true;
    try {
        const ApiClient client = ShowcaseUpdates::of(context_.state)->sessionApi(session_);
        for (const ShowcaseDraft& draft : sending) {
            // Tested before each post, so a lock or a change of account in the middle sends
            // nothing further. The drafts not sent remain.
            if (!self || !self->open() || !self->sameSession() || self->appLocked()) break;
            auto posting = draft.publish(client);
            co_await std::move(posting);
            if (!self || !self->open() || !self->sameSession() || !self->context_.state.signedIn()) {
                // Without the same signed-in session there is nothing to reload, and the remaining
                // steps only reset the page.
                loadAfter = false;
                break;
            }
            // The sent draft leaves at once, so if the second of three posts fails, the second and
            // third stay for another try and the first is not sent twice. The refresh also deletes
            // its tile before the reload; a photo listed under the same id then gets a new tile
            // without the caption editor.
            std::erase_if(drafts_, [&](const ShowcaseDraft& each) { return each.id == draft.id; });
            refresh();
        }
    } catch (const std::exception&) {
        if (self && self->open()) self->error_ = self->text("v71", kUnavailable);
    }
    if (!self) co_return;
    if (loadAfter && open()) {
        // The error of a failed publish stays on screen over the fresh list.
        const std::optional<QString> failed = error_;
        auto loading = load();
        co_await std::move(loading);
        if (!self) co_return;
        if (failed) error_ = failed;
    }
    busy_ = false;
    refresh();
}

QCoro::Task<void> ProfileShowcasePage::remove(QString photoId)
{
    if (!pageVisible() || !ownPage() || busy_) co_return;
    QPointer<ProfileShowcasePage> self(this);
    auto asking = confirm(text("v69", QStringLiteral("delete")), text("v71", QStringLiteral("remove")));
    const bool yes = co_await std::move(asking);
    if (!yes || !self || !self->pageVisible()) co_return;
    // Outdates a running load, whose list could still hold the photo.
    ++loadGeneration_;
    busy_ = true;
    refresh();
    try {
        const ApiClient client = ShowcaseUpdates::of(context_.state)->sessionApi(session_);
        auto deleting = client.del(apiPath({u"showcase", u"photos", photoId}));
        co_await std::move(deleting);
        if (self && self->open() && self->sameSession()) {
            // Raised a second time because F5 can start a load while the delete is under way, and
            // that answer may also still list the photo.
            ++loadGeneration_;
            // Taken out of the list here without a reload; the refresh at the end removes the
            // tile. After a failure the photo stays and the error row appears.
            std::erase_if(photos_, [&](const ShowcasePhoto& photo) { return photo.id == photoId; });
        }
    } catch (const std::exception&) {
        if (self && self->open()) self->error_ = self->text("v71", kUnavailable);
    }
    if (!self) co_return;
    busy_ = false;
    refresh();
}

// Purely local, as a draft has not reached the server. Its place becomes free again at once.
void ProfileShowcasePage::removeDraft(const QString& draftId)
{
    std::erase_if(drafts_, [&](const ShowcaseDraft& draft) { return draft.id == draftId; });
    refresh();
}

QCoro::Task<void> ProfileShowcasePage::editCover()
{
    if (!pageVisible() || !ownPage() || busy_) co_return;
    // Without a cover there is nothing to remove, so the sheet is skipped and the choice starts
    // directly.
    if (cover_.isEmpty()) {
        auto choosing = chooseCover();
        co_await std::move(choosing);
        co_return;
    }
    QPointer<ProfileShowcasePage> self(this);
    std::vector<VeradSheetChoice> choices{{QStringLiteral("choose-showcase-cover"), text("v71", QStringLiteral("chooseCoverPhoto"))},
                                          {QStringLiteral("remove-showcase-cover"), text("v71", QStringLiteral("removeCoverPhoto"))}};
    auto asking = showVeradSheet(this, text("v71", QStringLiteral("showcaseCover")), std::move(choices),
                                 QStringLiteral("showcase-cover-sheet"));
    const std::optional<QString> chosen = co_await std::move(asking);
    // No value means the sheet was dismissed, which changes nothing.
    if (!chosen || !self || !self->pageVisible()) co_return;
    if (*chosen == QLatin1String("choose-showcase-cover")) {
        auto choosing = chooseCover();
        co_await std::move(choosing);
    } else {
        auto removing = removeCover();
        co_await std::move(removing);
    }
}

QCoro::Task<void> ProfileShowcasePage::chooseCover()
{
    QPointer<ProfileShowcasePage> self(this);
    auto asking = confirm(text("v71", QStringLiteral("showcaseCover")), text("v71", QStringLiteral("coverVisibility")));
    const bool yes = co_await std::move(asking);
    // busy_ is tested again because it is not set while the sheet and the dialog are open, and
    // another edit may have begun in that time.
    if (!yes || !self || !self->pageVisible() || self->busy_) co_return;
    busy_ = true;
    refresh();
    const auto stillVisible = [&] { return self && self->pageVisible(); };
    try {
        QWidget* parentWidget = this;
        std::function<QCoro::Task<std::optional<QString>>()> pick = [parentWidget, picker = context_.state.devices().imagePicker]() {
            return picker->pickImage(parentWidget);
        };
        auto picking = media::withExternalMediaAccess<std::optional<QString>>(context_.state, std::move(pick));
        const std::optional<QString> picked = co_await std::move(picking);
        // Every step can end the flow quietly: no file picked, the crop cancelled or the page no
        // longer visible all lead to the common end, where busy_ is cleared.
        if (picked && stillVisible()) {
            ProfileCropRequest request;
            request.file = *picked;
            request.kind = ProfileCropKind::cover;
            request.title = text("v71", QStringLiteral("showcaseCover"));
            request.confirmLabel = text("", QStringLiteral("confirm"));
            request.failureText = text("", QStringLiteral("errorInvalidProfileImage"));
            auto cropping = showProfileCrop(navigator(), std::move(request));
            const std::optional<QString> cropped = co_await std::move(cropping);
            // Asks only whether the page exists, not whether it is visible, so the cropped file is
            // encoded and then removed even if the app was locked during the crop.
            if (cropped && self) {
                std::exception_ptr encodeFailure;
                QString encoded;
                try {
                    auto encoding = prepareShowcaseCoverBase64(self->context_.state.workers(), *cropped);
                    encoded = co_await std::move(encoding);
                } catch (...) {
                    // Held back until the cropped file has been removed, then thrown again so that
                    // the outer handler reports it.
                    encodeFailure = std::current_exception();
                }
                QFile::remove(*cropped);
                if (encodeFailure) std::rethrow_exception(encodeFailure);
                if (stillVisible()) {
                    Json body = Json::object();
                    body["image"] = encoded.toStdString();
                    body["visibility"] = "signed_in_users";
                    const ApiClient client = ShowcaseUpdates::of(context_.state)->sessionApi(session_);
                    auto posting = client.post(QStringLiteral("/showcase/cover"), std::move(body));
                    co_await std::move(posting);
                    if (stillVisible()) {
                        // The cover is taken from the bytes just sent, without a reload. Raising
                        // the generation keeps an older load from putting the previous cover back,
                        // and the new buffer makes refresh() decode it.
                        ++loadGeneration_;
                        cover_ = QByteArray::fromBase64(encoded.toLatin1());
                    }
                }
            }
        }
    } catch (const std::exception&) {
        if (self) self->showCoverError();
    }
    if (!self) co_return;
    busy_ = false;
    refresh();
}

// The counterpart of chooseCover(), with the same second look at busy_ after the dialog. The local
// cover is cleared only after the server has accepted the delete, so a failure leaves the picture
// in place.
QCoro::Task<void> ProfileShowcasePage::removeCover()
{
    QPointer<ProfileShowcasePage> self(this);
    auto asking = confirm(text("v71", QStringLiteral("removeCoverPhoto")), text("v71", QStringLiteral("removeCoverPrompt")));
    const bool yes = co_await std::move(asking);
    if (!yes || !self || !self->pageVisible() || self->busy_) co_return;
    busy_ = true;
    refresh();
    try {
        const ApiClient client = ShowcaseUpdates::of(context_.state)->sessionApi(session_);
        auto deleting = client.del(QStringLiteral("/showcase/cover"));
        co_await std::move(deleting);
        if (self && self->pageVisible()) {
            ++loadGeneration_;
            cover_.clear();
        }
    } catch (const std::exception&) {
        if (self) self->showCoverError();
    }
    if (!self) co_return;
    busy_ = false;
    refresh();
}

// A cover failure shows as a passing notice and not through error_, which would hide the share
// button and block adding photos although the list itself is fine. Nothing appears on a locked or
// closed page.
void ProfileShowcasePage::showCoverError()
{
    if (!pageVisible()) return;
    fireAndForget(showVeradSnackBar(this, text("v71", kUnavailable), QString(), context_.clock), "the cover notice");
}

// --- opening ------------------------------------------------------------------------------------------

void openProfileShowcase(QWidget* context, const ScreenContext& screen, const QString& userId, bool returnToConversation)
{
    // Prefers the navigator around the calling widget, so the page opens in the pane the user is
    // in; a null context goes straight to the screen's own. The page is made as not embedded,
    // which gives it a back button.
    VeradNavigator* navigator = context ? VeradNavigator::of(context) : nullptr;
    if (!navigator) navigator = &screen.navigator;
    auto* page = new ProfileShowcasePage(screen, userId, false, returnToConversation);
    fireAndForget(navigator->pushPage(page, QStringLiteral("profile-showcase:") + userId), "the showcase page");
}

} // namespace kavo
