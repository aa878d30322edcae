/*
 * Shows the hub's activity as a scrolling list of tiles and turns clicks and keys into reading,
 * opening, reloading and paging. The page keeps no events of its own: the controller's changed
 * signal makes refresh rebuild the list from the controller's state. The coroutines that load,
 * mark and open do not edit tiles either; what they achieve comes back through that signal. The
 * page may be closed while they wait, so afterwards they reach it only through a QPointer. A
 * failed load leaves a text that takes the place of the usual one when the list is empty.
 */
#include "social/social_activity_page.h"

#include "base/errors.h"
#include "session/app_state.h"
#include "social/circle_detail_page.h"
#include "social/circle_post_data.h"
#include "social/circle_pressable.h"
#include "social/social_controller.h"
#include "social/social_failures.h"
#include "social/social_items.h"
#include "social/social_pages.h"
#include "social/social_retire.h"
#include "social/social_texts.h"
#include "texts/local_text.h"
#include "verad/kavo_feature_icon.h"
#include "verad/verad_buttons.h"
#include "verad/verad_page_header.h"
#include "verad/verad_style.h"
#include "verad/verad_text_fit.h"
#include "verad/verad_theme_scope.h"
#include "verad/verad_tokens.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace kavo {
namespace {

// Empty when the event has no id, so object names then end in the bare prefix.
QString eventIdOf(const Json& event)
{
    const Json* id = jsonMember(event, "id");
    return id ? socialIdText(*id) : QString();
}

bool unread(const Json& event)
{
    const Json* read = jsonMember(event, "read_at");
    return !read || read->is_null();
}

// The feature icon with the unread dot.
class ActivityIcon final : public QWidget {
public:
    ActivityIcon(KavoFeature feature, bool dot, QWidget* parent) : QWidget(parent), dot_(dot)
    {
        setFixedSize(40, 40);
        auto* icon = new KavoFeatureIcon(KavoFeatureIconData{std::nullopt, feature, 40}, this);
        icon->setGeometry(0, 0, 40, 40);
        // Presses on the icon pass through to the widgets beneath, so the tile still receives its
        // tap.
        icon->setAttribute(Qt::WA_TransparentForMouseEvents);
        if (dot_) {
            // Created after the icon and therefore stacked above it; 30 + 10 puts it flush with
            // the right edge of the 40 pixel square.
            auto* badge = new Dot(this);
            badge->setObjectName(QStringLiteral("social-activity-dot"));
            badge->setGeometry(30, 0, 10, 10);
        }
    }

private:
    // A widget of its own, because whatever the parent painted would lie under the icon child.
    class Dot final : public QWidget {
    public:
        using QWidget::QWidget;

    protected:
        void paintEvent(QPaintEvent*) override
        {
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            // The colour is looked up at each paint, so a repaint after a theme change picks up
            // the new one.
            painter.setBrush(QColor::fromRgba(VeradThemeScope::tokensOf(this).danger));
            // The half pixel inset keeps the smoothed edge inside the widget: in 10 pixels the
            // circle runs from 0.5 to 9.5.
            painter.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
        }
    };
    bool dot_;
};

} // namespace

SocialActivityPage::SocialActivityPage(SocialController& social, QWidget* parent) : QWidget(parent), social_(social)
{
    setObjectName(QStringLiteral("social-activity"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new VeradPageHeader(social.text(QStringLiteral("activity")), {}, VeradPageHeader::tr("Back"), this));
    body_ = addSocialScrollBody(this, column);
    body_->setObjectName(QStringLiteral("social-activity-list"));
    // Relies on addSocialScrollBody giving the body a QVBoxLayout; the cast does not check it.
    list_ = static_cast<QVBoxLayout*>(body_->layout());
    list_->setSpacing(4);
    // The stretch stays last and pushes the tiles to the top; refresh inserts its items ahead of
    // it.
    list_->addStretch(1);
    connect(&social_, &SocialController::changed, this, [this] { refresh(); });
    // Shows what the controller already holds before the load has answered.
    refresh();
    // The returned task is dropped on purpose: a QCoro task runs on without its handle, and load
    // catches its own failures.
    load();
}

void SocialActivityPage::keyPressEvent(QKeyEvent* event)
{
    // The desktop's pull to refresh.
    if (event->key() == Qt::Key_F5 || (event->key() == Qt::Key_R && event->modifiers() & Qt::ControlModifier)) {
        // Control is tested as one bit, so Ctrl+Shift+R reloads as well.
        load();
        return;
    }
    QWidget::keyPressEvent(event);
}

QCoro::Task<void> SocialActivityPage::load()
{
    QPointer<SocialActivityPage> self(this);
    // Taken before the wait, since reading the member afterwards would go through a page that may
    // be gone. The controller has to outlive the page's coroutines.
    SocialController& social = social_;
    bool failed = false;
    try {
        auto starting = social.start(true);
        const bool started = co_await std::move(starting);
        // A start that answers false and one that throws end in the same text.
        failed = !started;
    } catch (...) {
        failed = true;
    }
    if (!self || !failed) co_return;
    self->error_ = social.text(QStringLiteral("disabled"));
    self->refresh();
}

// An event without an id arrives here as an empty string; readEvent refuses it with an
// ArgumentError, which is shown like any other failure.
QCoro::Task<void> SocialActivityPage::markRead(QString eventId)
{
    QPointer<SocialActivityPage> self(this);
    SocialController& social = social_;
    try {
        auto reading = social.readEvent(std::move(eventId));
        co_await std::move(reading);
    } catch (...) {
        if (self) socialError(self, social.appState().clock(), std::current_exception());
    }
}

// The event is taken by value, so it stays whole while the list it came from is replaced during
// the wait.
QCoro::Task<void> SocialActivityPage::openEvent(Json event)
{
    QPointer<SocialActivityPage> self(this);
    SocialController& social = social_;
    try {
        const std::optional<int> circle = socialSmallInteger(event, "circle");
        const std::optional<QString> post = socialTextMember(event, "post_id");
        // Only a circle event that names its post opens the detail page, which is handed the event
        // id too. Others, including a circle event without a post, are just marked read and the
        // page stays.
        if (circle == 1 && post) {
            auto opening = openCircleDetail(this, social, *post, eventIdOf(event));
            co_await std::move(opening);
        } else {
            const Json* id = jsonMember(event, "id");
            if (!id || !id->is_string()) throw ArgumentError("The event has no id to mark read");
            auto reading = social.readEvent(QString::fromStdString(id->get<std::string>()));
            co_await std::move(reading);
        }
    } catch (...) {
        if (self) socialError(self, social.appState().clock(), std::current_exception());
    }
}

// Object names from top to bottom, including the empty notice and the button for older events when
// they are present.
QStringList SocialActivityPage::entries() const
{
    QStringList names;
    for (const QWidget* item : items_) names << item->objectName();
    return names;
}

void SocialActivityPage::refresh()
{
    for (QWidget* item : items_) retireWidget(item);
    // Emptied before the visibility check, so hidden content leaves no entries behind.
    items_.clear();
    const bool shown = social_.contentVisible();
    body_->setVisible(shown);
    if (!shown) return;
    const AppState& state = social_.appState();
    // Counts the insert position from the top, which keeps new items in order and above the
    // stretch.
    int at = 0;
    for (const Json& event : social_.events()) {
        auto* tile = new CirclePressable(state.clock(), body_);
        tile->setObjectName(QStringLiteral("social-activity-") + eventIdOf(event));
        auto* row = new QHBoxLayout(tile);
        row->setContentsMargins(12, 8, 8, 8);
        row->setSpacing(12);
        // Anything but "channel", a missing kind included, gets the community icon.
        const bool channel = socialTextMember(event, "space_kind") == QStringLiteral("channel");
        row->addWidget(new ActivityIcon(channel ? KavoFeature::channel : KavoFeature::community, unread(event), tile));
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        const QString title = socialSmallInteger(event, "circle") == 1 ? circleText(state, QStringLiteral("title"))
                                                                         : socialTextMember(event, "space_title").value_or(QString());
        auto* titleLabel = new SocialToneLabel(title, &VeradTokens::ink, tile);
        titleLabel->setObjectName(QStringLiteral("social-activity-title"));
        // The title may come from the server; as plain text, markup in it is shown literally
        // instead of being interpreted.
        titleLabel->setTextFormat(Qt::PlainText);
        titleLabel->setFont(veradPlainFont(15, 500));
        texts->addWidget(titleLabel);
        const Json* kindValue = jsonMember(event, "kind");
        auto* subtitle = new SocialToneLabel(socialActivityKindText(state, kindValue ? *kindValue : Json()), &VeradTokens::inkMuted, tile);
        subtitle->setObjectName(QStringLiteral("social-activity-kind"));
        subtitle->setTextFormat(Qt::PlainText);
        subtitle->setFont(veradPlainFont(13, 400));
        texts->addWidget(subtitle);
        row->addLayout(texts, 1);
        auto* check = new VeradCircleButton(VeradGlyph::check, state.t().call(QStringLiteral("confirm")),
                                            VeradCircleButton::Kind::quiet, tile);
        check->setObjectName(QStringLiteral("social-activity-read-") + eventIdOf(event));
        // The button shows only a glyph, so its accessible name also serves as the visible hint.
        check->setToolTip(check->accessibleName());
        const QString id = eventIdOf(event);
        connect(check, &QAbstractButton::clicked, this, [this, id] { markRead(id); });
        row->addWidget(check);
        tile->setAccessibleName(title + QStringLiteral(", ") + subtitle->text());
        // Captures a copy, as the loop's reference would dangle once the controller replaces its
        // events.
        tile->onTap = [this, event] { openEvent(event); };
        list_->insertWidget(at++, tile);
        items_.push_back(tile);
    }
    if (social_.events().empty()) {
        // After a failed load the notice carries a callback that loads again; the ordinary empty
        // notice has none.
        auto* empty = error_ ? new SocialEmpty(social_, *error_, [this] { load(); }, body_)
                             : new SocialEmpty(social_, social_.text(QStringLiteral("empty")), {}, body_);
        list_->insertWidget(at++, empty);
        items_.push_back(empty);
    }
    if (social_.nextCursor()) {
        auto* more = new QPushButton(social_.text(QStringLiteral("more")), body_);
        VeradStyle::applyTo(more);
        more->setFlat(true);
        more->setObjectName(QStringLiteral("social-activity-more"));
        connect(more, &QPushButton::clicked, this, [this] {
            // The lambda captures nothing and takes the controller as a parameter: parameters are
            // kept in the coroutine's frame, while captures would vanish with the temporary lambda
            // at the first wait.
            [](SocialController& social) -> QCoro::Task<void> {
                try {
                    auto paging = social.refreshActivity(true);
                    co_await std::move(paging);
                } catch (...) {
                    // Paging back fails quietly: the list stays as it is.
                }
            }(social_);
        });
        list_->insertWidget(at++, more, 0, Qt::AlignHCenter);
        items_.push_back(more);
    }
}

} // namespace kavo
