/*
 * Loads the circle's privacy preferences as one JSON object, lets the form edit that object in
 * memory and posts it back. The state is preferences_, error_ and saving_; load(), save(),
 * changed() and the setters alter it, and refresh() draws a spinner, a retry button or the form
 * from it. Controls change only the object in memory, and save() alone posts it. Requests and
 * pickers are awaited in coroutines, so the page may be gone when one resumes, and a QPointer is
 * tested before any member is used. openCirclePrivacy() pushes the page and turns its saved signal
 * into a true result.
 */
#include "social/circle_privacy.h"

#include "base/api_exception.h"
#include "session/app_state.h"
#include "social/circle_audience.h"
#include "social/social_controller.h"
#include "social/social_pages.h"
#include "verad/delayed_spinner.h"
#include "verad/verad_buttons.h"
#include "verad/verad_dialogs.h"
#include "verad/verad_glyph_icon.h"
#include "verad/verad_navigator.h"
#include "verad/verad_page_header.h"
#include "verad/verad_painted_button.h"
#include "verad/verad_style.h"
#include "verad/verad_switch.h"
#include "verad/verad_text_fit.h"
#include "verad/verad_theme_scope.h"
#include "verad/verad_tokens.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace kavo {
namespace {

// A row that opens the friends of one hidden list: people glyph, title, the count selected, chevron.
class HiddenRow final : public VeradPaintedButton {
public:
    HiddenRow(const QString& key, const QString& title, QWidget* parent) : VeradPaintedButton(parent, 0.99)
    {
        setObjectName(QStringLiteral("circle-privacy-") + key);
        setFocusPolicy(Qt::StrongFocus);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(16, 10, 16, 10);
        row->setSpacing(14);
        icon_ = new VeradGlyphIcon(VeradGlyph::people, 22, VeradThemeScope::tokensOf(parent).inkSecondary, this);
        row->addWidget(icon_);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto* titleLabel = new SocialToneLabel(title, &VeradTokens::ink, this);
        titleLabel->setFont(veradPlainFont(15, 500));
        subtitle_ = new SocialToneLabel(QString(), &VeradTokens::inkMuted, this);
        subtitle_->setFont(veradPlainFont(13, 400));
        texts->addWidget(titleLabel);
        texts->addWidget(subtitle_);
        row->addLayout(texts, 1);
        chevron_ = new VeradGlyphIcon(VeradGlyph::chevron, 18, VeradThemeScope::tokensOf(parent).inkMuted, this);
        row->addWidget(chevron_);
        // Kept because setSubtitle() builds the spoken name from the title and the count together.
        title_ = title;
    }
    void setSubtitle(const QString& text)
    {
        subtitle_->setText(text);
        // The row is one button to a screen reader, so its name carries both labels, as in "Title,
        // 3 selected".
        setAccessibleName(title_ + QStringLiteral(", ") + text);
    }
    [[nodiscard]] QString subtitle() const { return subtitle_->text(); }
    // The row is as large as its laid-out icons and labels need.
    [[nodiscard]] QSize sizeHint() const override { return layout()->sizeHint(); }

protected:
    void paintButton(QPainter& painter) override
    {
        const VeradTokens& tokens = VeradThemeScope::tokensOf(this);
        // Both icon colours are read again at each paint, so they follow the theme in force and
        // not the one the row was built under.
        icon_->setColor(tokens.inkSecondary);
        chevron_->setColor(tokens.inkMuted);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()).adjusted(4, 1, -4, -1), 14, 14);
        // The fill shows under the pointer or while pressed; the focus ring follows the same
        // rounded shape, drawn after it so that the fill does not cover it.
        if (underMouse() || isDown()) painter.fillPath(shape, QColor::fromRgba(tokens.fillSubtle));
        paintFocusRing(painter, shape);
    }

private:
    QString title_;
    VeradGlyphIcon* icon_;
    VeradGlyphIcon* chevron_;
    SocialToneLabel* subtitle_;
};

// A plain line between the groups of rows, in the theme's line colour.
class Divider final : public QWidget {
public:
    // The height of 17 leaves 8 pixels above and 8 below the one-pixel line. At a width of 400 the
    // line runs 368 pixels, from x 16 to 384.
    explicit Divider(QWidget* parent) : QWidget(parent) { setFixedHeight(17); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(QRectF(16, 8, width() - 32, 1), QColor::fromRgba(VeradThemeScope::tokensOf(this).line));
    }
};

// Each of these four keys serves as the JSON member, as the text key for circleText() and as the
// end of a widget's object name. buildForm() and refresh() must use the same key, or the widget is
// not found.
const char* const kHiddenFrom = "hidden_from";
const char* const kHiddenOwners = "hidden_owners";
const char* const kNotifyPosts = "notify_posts";
const char* const kNotifyReplies = "notify_replies";

// Reads a list of ids without failing: a missing key or a value that is no array gives an empty
// list, and entries that are not text are skipped. The count on the row and the picker's first
// selection both come from here, so they agree.
QStringList idsOf(const Json& preferences, const char* key)
{
    QStringList ids;
    if (const Json* list = jsonMember(preferences, key); list && list->is_array())
        for (const Json& id : *list)
            if (const std::optional<QString> text = jsonString(id)) ids << *text;
    return ids;
}

// Only the integer 1 is on: a stored true or "1" reads off.
bool isOn(const Json& preferences, const char* key)
{
    const Json* value = jsonMember(preferences, key);
    return value && value->is_number_integer() && value->get<std::int64_t>() == 1;
}

// Makes the text key for the stored number of days: 30 gives "days_30", a missing value "days_". A
// value that is no integer goes in as its JSON text, so null gives "days_null".
QString daysKey(const Json& preferences)
{
    const Json* value = jsonMember(preferences, "visible_days");
    if (!value) return QStringLiteral("days_");
    if (value->is_number_integer()) return QStringLiteral("days_") + QString::number(value->get<std::int64_t>());
    return QStringLiteral("days_") + QString::fromStdString(value->dump());
}

} // namespace

// The confirm button and the body must exist before refresh(), which uses both without a check.
// refresh() runs before load() so that the page shows its waiting state while the first request is
// out.
CirclePrivacyPage::CirclePrivacyPage(SocialController& social, QWidget* parent) : QWidget(parent), social_(social)
{
    setObjectName(QStringLiteral("circle-privacy-page"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    confirm_ = new QPushButton(social.text(QStringLiteral("confirm")), this);
    VeradStyle::applyTo(confirm_);
    confirm_->setObjectName(QStringLiteral("confirm-circle-privacy"));
    connect(confirm_, &QPushButton::clicked, this, [this] { save(); });
    column->addWidget(new VeradPageHeader(circleText(social.appState(), QStringLiteral("privacy_settings")), {confirm_},
                                          social.text(QStringLiteral("close")), this));
    body_ = addSocialScrollBody(this, column);
    // The cast is unchecked: the scroll body must come with a QVBoxLayout, which the placeholder
    // and the form are later put into.
    bodyLayout_ = static_cast<QVBoxLayout*>(body_->layout());
    bodyLayout_->setSpacing(6);
    connect(&social_, &SocialController::changed, this, [this] { changed(); });
    refresh();
    load();
}

// Makes a load still in flight out of date, so that its answer is dropped.
CirclePrivacyPage::~CirclePrivacyPage() { ++loadGeneration_; }

// Unlike QWidget::isVisible(), this tells whether the social controller is active. It decides
// whether the body shows, whether saving is allowed and whether the loaded preferences are kept.
bool CirclePrivacyPage::visible() const { return social_.active(); }

// Asks for the preferences and stores them, or an error text, if this is still the newest load
// when the answer comes.
QCoro::Task<void> CirclePrivacyPage::load()
{
    // Each load takes the next number. If a second load starts while load 1 waits, the counter
    // stands at 2 and the answer to load 1 is ignored, whichever arrives first.
    const std::uint64_t generation = ++loadGeneration_;
    QPointer<CirclePrivacyPage> self(this);
    SocialController& social = social_;
    std::optional<Json> answer;
    try {
        auto asking = social.get(QStringLiteral("/social/circles/privacy"));
        const Json reply = co_await std::move(asking);
        const Json* preferences = jsonMember(reply, "preferences");
        // A reply without a "preferences" object counts as an empty one, not as a failure: the
        // form then opens with counts of 0 and both switches off.
        answer = preferences && preferences->is_object() ? *preferences : Json::object();
    } catch (...) {
        // A failed load offers Retry in place of the form.
    }
    // The pointer is tested first, because loadGeneration_ can't be read once the page is gone.
    if (!self || loadGeneration_ != generation) co_return;
    if (answer) {
        preferences_ = std::move(answer);
        error_.reset();
    } else {
        error_ = social_.text(QStringLiteral("retry"));
    }
    refresh();
}

// Posts the edited object. On success it emits saved; on failure the edits stay in the form with
// an error line, ready for another try.
QCoro::Task<void> CirclePrivacyPage::save()
{
    if (saving_ || !preferences_ || !visible()) co_return;
    // Set before the first wait, so a second click returns at the guard above. The refresh() below
    // then disables the controls, and the setters refuse edits until the answer is in.
    saving_ = true;
    error_.reset();
    refresh();
    QPointer<CirclePrivacyPage> self(this);
    // Three outcomes: none means success, an empty text a failure without a message, and any other
    // text the server's own message. The empty one is shown as the "retry" text.
    std::optional<QString> failure;
    try {
        auto sending = social_.post(QStringLiteral("/social/circles/privacy"), *preferences_);
        (void)co_await std::move(sending);
    } catch (const ApiException& refusal) {
        failure = QString::fromStdString(refusal.message());
    } catch (...) {
        failure = QString();
    }
    if (!self) co_return;
    saving_ = false;
    if (!failure) {
        // A receiver may close the page in answer to this signal, so nothing of the page is used
        // after it.
        emit saved();
        co_return;
    }
    // If the controller went inactive during the request, the failure is not recorded.
    if (visible()) error_ = failure->isEmpty() ? social_.text(QStringLiteral("retry")) : *failure;
    refresh();
}

// Follows the controller. Going inactive drops the preferences, unsaved edits included, and
// outdates any load in flight so that a late answer can't bring them back. Becoming active again
// starts a new load. While preferences are held, other changes only redraw, so edits survive them.
void CirclePrivacyPage::changed()
{
    if (!visible()) {
        ++loadGeneration_;
        preferences_.reset();
    } else if (!preferences_) {
        load();
    }
    refresh();
}

// Stores the number as given, without checking it against visibleDayChoices. Like the other
// setters it edits a copy and moves it in, so an exception midway leaves the held preferences
// whole.
void CirclePrivacyPage::setVisibleDays(int days)
{
    if (saving_ || !preferences_) return;
    Json next = *preferences_;
    next["visible_days"] = days;
    preferences_ = std::move(next);
    refresh();
}

void CirclePrivacyPage::setNotification(const char* key, bool on)
{
    if (saving_ || !preferences_) return;
    Json next = *preferences_;
    // Written as a number because isOn() takes only the integer 1 as on; a JSON true would read as
    // off.
    next[key] = on ? 1 : 0;
    preferences_ = std::move(next);
    refresh();
}

void CirclePrivacyPage::setHidden(const char* key, const QStringList& ids)
{
    if (saving_ || !preferences_) return;
    // Made an array explicitly, so that an empty selection is stored as [] and not as null.
    Json list = Json::array();
    for (const QString& id : ids) list.push_back(id);
    Json next = *preferences_;
    next[key] = std::move(list);
    preferences_ = std::move(next);
    refresh();
}

// Reuses the audience picker, started in "exclude" mode with the stored ids. The key is held as a
// bare pointer across the wait, so it must point to text that lasts, as the constants above do.
QCoro::Task<void> CirclePrivacyPage::chooseHidden(const char* key)
{
    if (saving_ || !preferences_) co_return;
    CircleAudience start;
    start.visibility = QStringLiteral("exclude");
    start.audienceIds = idsOf(*preferences_, key);
    QPointer<CirclePrivacyPage> self(this);
    auto choosing = chooseCircleAudience(this, social_, start, true);
    const std::optional<CircleAudience> chosen = co_await std::move(choosing);
    // Leaving the picker without an answer keeps the stored list.
    if (!self || !chosen) co_return;
    // An answer of another visibility excludes nobody, so the list is emptied. setHidden() checks
    // saving_ and preferences_ again, since both may have changed during the wait.
    setHidden(key, chosen->visibility == u"exclude" ? chosen->audienceIds : QStringList());
}

// Runs once, from refresh(), and only with preferences loaded, since the switches read them at
// construction. Changing values are left to refresh(), which finds most of the widgets by the
// object names given here.
void CirclePrivacyPage::buildForm()
{
    const AppState& state = social_.appState();
    form_ = new QWidget(body_);
    auto* list = new QVBoxLayout(form_);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(2);
    progress_ = new QProgressBar(form_);
    progress_->setObjectName(QStringLiteral("circle-privacy-progress"));
    // An equal minimum and maximum of 0 makes Qt show a busy bar without a percentage, as the
    // length of a save is unknown.
    progress_->setRange(0, 0);
    progress_->setTextVisible(false);
    progress_->setFixedHeight(3);
    list->addWidget(progress_);
    for (const char* key : {kHiddenFrom, kHiddenOwners}) {
        auto* row = new HiddenRow(QString::fromLatin1(key), circleText(state, QString::fromLatin1(key)), form_);
        connect(row, &QAbstractButton::clicked, this, [this, key] { chooseHidden(key); });
        list->addWidget(row);
    }
    list->addWidget(new Divider(form_));

    auto* daysRow = new QWidget(form_);
    daysRow->setObjectName(QStringLiteral("circle-privacy-visible_days"));
    auto* days = new QHBoxLayout(daysRow);
    days->setContentsMargins(16, 8, 8, 8);
    auto* daysTexts = new QVBoxLayout;
    daysTexts->setSpacing(2);
    auto* daysTitle = new SocialToneLabel(circleText(state, QStringLiteral("visible_days")), &VeradTokens::ink, daysRow);
    daysTitle->setFont(veradPlainFont(15, 500));
    auto* daysValue = new SocialToneLabel(QString(), &VeradTokens::inkMuted, daysRow);
    daysValue->setObjectName(QStringLiteral("circle-privacy-days-value"));
    daysValue->setFont(veradPlainFont(13, 400));
    daysTexts->addWidget(daysTitle);
    daysTexts->addWidget(daysValue);
    days->addLayout(daysTexts, 1);
    auto* menu = new VeradCircleButton(VeradGlyph::more, circleText(state, QStringLiteral("visible_days")),
                                       VeradCircleButton::Kind::quiet, daysRow);
    menu->setObjectName(QStringLiteral("circle-privacy-days-menu"));
    menu->setToolTip(menu->accessibleName());
    connect(menu, &QAbstractButton::clicked, this, [this] {
        // The lambda captures nothing and takes the page as a parameter: parameters are copied
        // into the coroutine's frame, while captures would die with the temporary lambda at the
        // first wait.
        [](QPointer<CirclePrivacyPage> self) -> QCoro::Task<void> {
            std::vector<VeradSheetChoice> choices;
            for (const int days : visibleDayChoices)
                choices.push_back({QStringLiteral("circle-privacy-days-%1").arg(days),
                                   circleText(self->social_.appState(), QStringLiteral("days_%1").arg(days))});
            auto asking = showVeradSheet(self, circleText(self->social_.appState(), QStringLiteral("visible_days")),
                                         std::move(choices), QStringLiteral("circle-privacy-days-sheet"));
            const std::optional<QString> picked = co_await std::move(asking);
            // The choice's name ends in its number, so the part after the last dash of
            // "circle-privacy-days-30" gives 30. The choices must not be negative, as the minus
            // sign would be taken for a dash.
            if (self && picked) self->setVisibleDays(picked->section(QLatin1Char('-'), -1).toInt());
        }(this);
    });
    days->addWidget(menu);
    list->addWidget(daysRow);
    list->addWidget(new Divider(form_));

    for (const char* key : {kNotifyPosts, kNotifyReplies}) {
        auto* row = new QWidget(form_);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(16, 4, 8, 4);
        auto* title = new SocialToneLabel(circleText(state, QString::fromLatin1(key)), &VeradTokens::ink, row);
        title->setFont(veradPlainFont(15, 500));
        line->addWidget(title, 1);
        // Built with the loaded value: a later change moves the thumb, the first one must stand at once.
        auto* toggle = new VeradSwitch(isOn(*preferences_, key), row);
        toggle->setObjectName(QStringLiteral("circle-privacy-") + QString::fromLatin1(key));
        toggle->setAccessibleName(title->text());
        connect(toggle, &VeradSwitch::changeRequested, this, [this, key](bool on) { setNotification(key, on); });
        line->addWidget(toggle);
        list->addWidget(row);
    }
    errorLine_ = new SocialToneLabel(QString(), &VeradTokens::danger, form_);
    errorLine_->setObjectName(QStringLiteral("circle-privacy-error"));
    // The line may hold a server message of any length, so it wraps.
    errorLine_->setWordWrap(true);
    errorLine_->setContentsMargins(16, 8, 16, 0);
    list->addWidget(errorLine_);
    bodyLayout_->addWidget(form_);
    // Takes up the spare height, which keeps the form at the top.
    bodyLayout_->addStretch(1);
}

// Redraws everything from the state and may be called at any time after construction of the body.
// Without preferences it shows nothing, a spinner or a retry button; with them, the form.
void CirclePrivacyPage::refresh()
{
    const bool shown = visible();
    confirm_->setEnabled(shown && preferences_ && !saving_);
    body_->setVisible(shown);
    // The placeholder is made anew on each call, so the old one is deleted first and never stands
    // beside the form or its successor.
    if (placeholder_) {
        delete placeholder_;
        placeholder_ = nullptr;
    }
    if (!preferences_) {
        // The form is hidden, not deleted, and serves again after the next load.
        if (form_) form_->hide();
        if (!shown) return;
        if (!error_) {
            auto* spinner = new DelayedSpinner(social_.appState().clock(), body_);
            spinner->setObjectName(QStringLiteral("circle-privacy-spinner"));
            placeholder_ = spinner;
        } else {
            auto* retry = new QPushButton(*error_, body_);
            VeradStyle::applyTo(retry);
            retry->setFlat(true);
            retry->setObjectName(QStringLiteral("circle-privacy-retry"));
            connect(retry, &QPushButton::clicked, this, [this] { load(); });
            placeholder_ = retry;
        }
        // Goes in at index 0, because a form and its stretch from an earlier load may already be
        // in the layout.
        bodyLayout_->insertWidget(0, placeholder_, 1, Qt::AlignCenter);
        return;
    }
    if (!form_) buildForm();
    form_->show();
    const Json& preferences = *preferences_;
    progress_->setVisible(saving_);
    for (const char* key : {kHiddenFrom, kHiddenOwners}) {
        // The result is used without a check, so this name must match the one HiddenRow builds
        // from the same key.
        auto* row = form_->findChild<HiddenRow*>(QStringLiteral("circle-privacy-") + QString::fromLatin1(key));
        row->setSubtitle(QString::number(idsOf(preferences, key).size()) + QLatin1Char(' ') +
                         circleText(social_.appState(), QStringLiteral("selected")));
        row->setEnabled(!saving_);
    }
    form_->findChild<QLabel*>(QStringLiteral("circle-privacy-days-value"))
        ->setText(circleText(social_.appState(), daysKey(preferences)));
    form_->findChild<QAbstractButton*>(QStringLiteral("circle-privacy-days-menu"))->setEnabled(!saving_);
    for (const char* key : {kNotifyPosts, kNotifyReplies}) {
        auto* toggle = form_->findChild<VeradSwitch*>(QStringLiteral("circle-privacy-") + QString::fromLatin1(key));
        // The switch is set from the stored preferences after every edit, so the two stay equal.
        toggle->setValue(isOn(preferences, key));
        toggle->setEnabled(!saving_);
    }
    // A failed save's text stays through later edits, as the setters leave error_ alone; the next
    // save clears it.
    errorLine_->setText(error_.value_or(QString()));
    errorLine_->setVisible(error_.has_value());
}

// Waits until the page is closed and tells whether it was saved.
QCoro::Task<bool> openCirclePrivacy(QWidget* context, SocialController& social)
{
    VeradNavigator* navigator = VeradNavigator::of(context);
    // Tested before the page is made, so nothing is left behind; the error reaches the caller when
    // it awaits the task.
    if (!navigator) throw StateError("No navigator to show the privacy page on");
    auto* page = new CirclePrivacyPage(social);
    // With the page as context, the connection ends with it.
    QObject::connect(page, &CirclePrivacyPage::saved, page, [navigator] { navigator->pop(QVariant(true)); });
    auto pushed = navigator->pushPage(page, QStringLiteral("circle-privacy"));
    const VeradNavigator::Result result = co_await std::move(pushed);
    // Leaving without a save brings no true value, so an absent result reads as false.
    co_return result && result->toBool();
}

} // namespace kavo
