/*
 * Turns a post's audience into a value and back into JSON, and lets the user change it on a pushed
 * page. The page keeps the mode, the picked ids and the error text as its state. Clicks alter that
 * state and then call refresh(), which copies it onto the rows, while a change in the social
 * controller first rebuilds the friend rows from the contacts. The confirm button runs confirm(),
 * and an accepted choice goes out through confirmed(). chooseCircleAudience() wraps this in one
 * awaitable call: it pushes the page, stores the confirmed value and hands it over after the pop.
 */
#include "social/circle_audience.h"

#include "base/json.h"
#include "profile/user_avatar.h"
#include "session/app_state.h"
#include "social/social_controller.h"
#include "social/social_items.h"
#include "social/social_pages.h"
#include "verad/verad_navigator.h"
#include "verad/verad_page_header.h"
#include "verad/verad_painted_button.h"
#include "verad/verad_style.h"
#include "verad/verad_text_field.h"
#include "verad/verad_text_fit.h"
#include "verad/verad_theme_scope.h"
#include "verad/verad_tokens.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace kavo {
namespace {

// A row of the page: a radio row of a mode or a check row of a friend, pressed by a click or Space, and
// left for the row above or below by the arrow keys.
class ChoiceRow final : public VeradPaintedButton {
    Q_OBJECT
public:
    enum class Mark { radio, check };

    // Takes over the leading widget when one is given. The key becomes the object name, which
    // refresh() compares to find the row of the current mode.
    ChoiceRow(const QString& key, const QString& title, Mark mark, QWidget* leading, QWidget* parent)
        : VeradPaintedButton(parent, 0.99), mark_(mark)
    {
        setObjectName(key);
        setAccessibleName(title);
        setFocusPolicy(Qt::StrongFocus);
        setSelectable(true);
        auto* row = new QHBoxLayout(this);
        // The right margin of 56 keeps the title clear of the mark, which paintButton() draws by
        // hand from 44 to 22 pixels before the right edge.
        row->setContentsMargins(16, 10, 56, 10);
        row->setSpacing(12);
        if (leading) {
            leading->setParent(this);
            row->addWidget(leading);
        }
        auto* label = new SocialToneLabel(title, &VeradTokens::ink, this);
        label->setFont(veradPlainFont(15, 500));
        row->addWidget(label, 1);
    }
    // A row is at least 48 high, even without an avatar to stretch it; the width is left to the
    // layout.
    [[nodiscard]] QSize sizeHint() const override { return layout()->sizeHint().expandedTo(QSize(0, 48)); }

protected:
    void paintButton(QPainter& painter) override
    {
        const VeradTokens& tokens = VeradThemeScope::tokensOf(this);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()).adjusted(4, 1, -4, -1), 14, 14);
        if (underMouse() || isDown()) painter.fillPath(shape, QColor::fromRgba(tokens.fillSubtle));
        painter.setRenderHint(QPainter::Antialiasing);
        // The mark's square is 22 wide and centred vertically: in a row of 300 × 48 it starts at x
        // 256 and y 13. Ring, dot, box and tick are all placed relative to it.
        const QRectF box(width() - 44, height() / 2.0 - 11, 22, 22);
        const QColor on = QColor::fromRgba(tokens.accent);
        if (mark_ == Mark::radio) {
            painter.setPen(QPen(isSelected() ? on : QColor::fromRgba(tokens.inkMuted), 2));
            painter.setBrush(Qt::NoBrush);
            painter.drawEllipse(box.adjusted(1, 1, -1, -1));
            if (isSelected()) {
                painter.setPen(Qt::NoPen);
                painter.setBrush(on);
                // An inset of 6 on each side leaves a dot 10 across inside the ring, whose own
                // outline is 20 across.
                painter.drawEllipse(box.adjusted(6, 6, -6, -6));
            }
        } else {
            QPainterPath square;
            square.addRoundedRect(box.adjusted(1, 1, -1, -1), 6, 6);
            if (isSelected()) {
                painter.fillPath(square, on);
                QPainterPath tick;
                tick.moveTo(box.left() + 6, box.center().y());
                tick.lineTo(box.left() + 10, box.bottom() - 7);
                tick.lineTo(box.right() - 5, box.top() + 7);
                painter.setPen(QPen(QColor::fromRgba(tokens.onAccent), 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
                painter.drawPath(tick);
            } else {
                painter.setPen(QPen(QColor::fromRgba(tokens.inkMuted), 2));
                painter.drawPath(square);
            }
        }
        paintFocusRing(painter, shape);
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        // Arrow keys end here even at the first or last row, so they don't reach the base class or
        // scroll the page around the list. They move the focus without choosing anything.
        if (event->key() == Qt::Key_Down || event->key() == Qt::Key_Up) {
            moveFocus(event->key() == Qt::Key_Down);
            return;
        }
        VeradPaintedButton::keyPressEvent(event);
    }

private:
    // Mode rows and friend rows have different parents, so the arrows stay within one group and
    // don't wrap at its ends. Tab is the way from one group to the other.
    void moveFocus(bool down)
    {
        // The neighbouring shown row of the same list.
        QWidget* list = parentWidget();
        if (!list) return;
        const QList<ChoiceRow*> rows = list->findChildren<ChoiceRow*>(QString(), Qt::FindDirectChildrenOnly);
        std::vector<ChoiceRow*> shown;
        // Friends filtered out by the search are hidden and must be skipped, or the focus would be
        // sent to a row nobody can see.
        for (ChoiceRow* row : rows)
            if (row->isVisible()) shown.push_back(row);
        // Sorting by y makes "next" mean the row below on the screen, without relying on the order
        // of the child list.
        std::sort(shown.begin(), shown.end(), [](ChoiceRow* a, ChoiceRow* b) { return a->y() < b->y(); });
        const auto at = std::find(shown.begin(), shown.end(), this);
        if (at == shown.end()) return;
        if (down && at + 1 != shown.end()) (*(at + 1))->setFocus(Qt::TabFocusReason);
        if (!down && at != shown.begin()) (*(at - 1))->setFocus(Qt::BacktabFocusReason);
    }

    Mark mark_;
};

// A display name that is missing or made of blanks only gives way to the username, so the row has
// a readable title.
QString friendName(const Contact& contact)
{
    const QString shown = contact.displayName.value_or(QString()).trimmed();
    return shown.isEmpty() ? contact.username : shown;
}

} // namespace

// Tolerates incomplete posts: a missing, null or non-text visibility leaves the default, and ids
// that are not text are skipped. The first occurrence of an id fixes its place, so "b", "a", "b"
// becomes "b", "a".
CircleAudience CircleAudience::fromPost(const Json& post)
{
    CircleAudience audience;
    if (const Json* visibility = jsonMember(post, "visibility"); visibility && !visibility->is_null())
        audience.visibility = jsonString(*visibility).value_or(audience.visibility);
    if (const Json* ids = jsonMember(post, "audience_ids"); ids && ids->is_array()) {
        for (const Json& id : *ids) {
            const std::optional<QString> text = jsonString(id);
            if (text && !audience.audienceIds.contains(*text)) audience.audienceIds << *text;
        }
    }
    return audience;
}

Json CircleAudience::toJson() const
{
    // Sorts a copy, so the order picked stays in the value while two audiences with the same
    // people give the same JSON.
    QStringList sorted = audienceIds;
    std::sort(sorted.begin(), sorted.end());
    Json ids = Json::array();
    for (const QString& id : sorted) ids.push_back(id);
    Json json = Json::object();
    json["visibility"] = visibility;
    json["audience_ids"] = std::move(ids);
    return json;
}

// With selectionOnly the mode rows are not built and modeRows_ stays empty; the friends are then
// shown whatever the given mode is. The final rebuildFriends() and refresh() need the widgets made
// above them, so they come last.
CircleAudiencePage::CircleAudiencePage(SocialController& social, CircleAudience audience, bool selectionOnly,
                                       QWidget* parent)
    : QWidget(parent), social_(social), selectionOnly_(selectionOnly), mode_(audience.visibility),
      selected_(audience.audienceIds)
{
    setObjectName(QStringLiteral("circle-audience-page"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    confirmButton_ = new QPushButton(social.text(QStringLiteral("confirm")), this);
    VeradStyle::applyTo(confirmButton_);
    confirmButton_->setObjectName(QStringLiteral("confirm-circle-audience"));
    connect(confirmButton_, &QPushButton::clicked, this, [this] {
        if (const std::optional<CircleAudience> chosen = confirm()) emit confirmed(*chosen);
    });
    column->addWidget(new VeradPageHeader(circleText(social.appState(), QStringLiteral("audience")), {confirmButton_},
                                          social.text(QStringLiteral("close")), this));

    body_ = addSocialScrollBody(this, column);
    auto* list = static_cast<QVBoxLayout*>(body_->layout());

    if (!selectionOnly_) {
        auto* modeList = new QWidget(body_);
        auto* modeColumn = new QVBoxLayout(modeList);
        modeColumn->setContentsMargins(0, 0, 0, 8);
        modeColumn->setSpacing(2);
        for (const QString& mode : modes) {
            auto* row = new ChoiceRow(QStringLiteral("circle-audience-") + mode, circleText(social.appState(), mode),
                                      ChoiceRow::Mark::radio, nullptr, modeList);
            connect(row, &QAbstractButton::clicked, this, [this, mode] { setMode(mode); });
            modeColumn->addWidget(row);
            modeRows_.push_back(row);
        }
        list->addWidget(modeList);
    }

    friendsSection_ = new QWidget(body_);
    auto* friends = new QVBoxLayout(friendsSection_);
    friends->setContentsMargins(0, 0, 0, 0);
    friends->setSpacing(6);
    search_ = new VeradTextField(social.text(QStringLiteral("search")), friendsSection_);
    search_->setObjectName(QStringLiteral("circle-audience-search"));
    search_->setAccessibleName(social.text(QStringLiteral("search")));
    friends->addWidget(search_);
    errorLine_ = new SocialToneLabel(QString(), &VeradTokens::danger, friendsSection_);
    errorLine_->setObjectName(QStringLiteral("circle-audience-error"));
    errorLine_->setWordWrap(true);
    friends->addWidget(errorLine_);
    auto* friendRows = new QWidget(friendsSection_);
    friendList_ = new QVBoxLayout(friendRows);
    friendList_->setContentsMargins(0, 0, 0, 0);
    friendList_->setSpacing(2);
    friends->addWidget(friendRows);
    list->addWidget(friendsSection_);
    list->addStretch(1);

    // Typing only filters the rows that exist, while a controller change may bring other contacts
    // and so needs new rows. The ticks survive the rebuild because they come from selected_, not
    // from the rows.
    connect(search_, &QLineEdit::textChanged, this, [this] { refresh(); });
    connect(&social_, &SocialController::changed, this, [this] {
        rebuildFriends();
        refresh();
    });
    rebuildFriends();
    refresh();
}

// The picked friends are kept over a mode change: going from "include" to "friends" and back shows
// the same ticks. An earlier error is dropped because it may not apply to the new mode.
void CircleAudiencePage::setMode(const QString& mode)
{
    if (selectionOnly_) return; // the mode of a friends-only choice stays the given one
    mode_ = mode;
    error_.clear();
    refresh();
}

// Appending at the end keeps the order picked; a friend taken out and picked again moves to the
// end.
void CircleAudiencePage::toggleFriend(const QString& id)
{
    if (selected_.contains(id)) selected_.removeAll(id);
    else selected_ << id;
    error_.clear();
    refresh();
}

std::optional<CircleAudience> CircleAudiencePage::confirm()
{
    if (!social_.active()) return std::nullopt;
    // Only an "include" choice loses people who are no longer contacts (or not yet loaded): dropping them
    // from an "exclude" list would let people the user hid see the posts again.
    if (mode_ == u"include") {
        // Walks the selection a second time to keep its order: with "c", "a", "b" selected and
        // contacts "a" and "c", known is "a", "c" but kept is "c", "a".
        QStringList known;
        for (const Contact& contact : social_.appState().contacts().contacts)
            if (selected_.contains(contact.id)) known << contact.id;
        QStringList kept;
        for (const QString& id : selected_)
            if (known.contains(id)) kept << id;
        selected_ = kept;
    }
    // Tested after the filtering, so an "include" choice whose people have all left the contacts
    // is refused like an empty one.
    if (mode_ == u"include" && selected_.isEmpty()) {
        error_ = circleText(social_.appState(), QStringLiteral("select_required"));
        refresh();
        return std::nullopt;
    }
    CircleAudience chosen;
    chosen.visibility = mode_;
    // The other modes go out with an empty list, although selected_ still holds the earlier picks.
    if (mode_ == u"include" || mode_ == u"exclude") chosen.audienceIds = selected_;
    return chosen;
}

void CircleAudiencePage::rebuildFriends()
{
    // Deleting a layout item does not delete its widget, so both are deleted; otherwise old rows
    // would stay as children of the list.
    while (QLayoutItem* item = friendList_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    QWidget* rows = friendList_->parentWidget();
    // Chains the Tab order as search field, friends from top to bottom, then the confirm button.
    // Without it, rows made later would come after widgets created earlier.
    QWidget* previous = search_;
    for (const Contact& contact : social_.appState().contacts().contacts) {
        const QString name = friendName(contact);
        auto* avatar = new UserAvatar(name, 40, kAvatarIconColor, contact.avatarPreset, contact.avatarImage);
        auto* row = new ChoiceRow(QStringLiteral("circle-friend-") + contact.id, name, ChoiceRow::Mark::check, avatar, rows);
        // Kept in lower case because refresh() lowers the typed text before it compares.
        row->setProperty("contactName", contact.name().toLower());
        row->setProperty("contactId", contact.id);
        // The id is captured by value, since the contact belongs to a list that may be replaced
        // while the row lives.
        connect(row, &QAbstractButton::clicked, this, [this, id = contact.id] { toggleFriend(id); });
        friendList_->addWidget(row);
        setTabOrder(previous, row);
        previous = row;
    }
    setTabOrder(previous, confirmButton_);
}

// Brings the widgets in line with the state and changes none of that state, so it can be called
// after any change. While the controller is inactive the body is hidden and confirming is
// disabled.
void CircleAudiencePage::refresh()
{
    const bool visible = social_.active();
    confirmButton_->setEnabled(visible);
    body_->setVisible(visible);
    for (QWidget* row : modeRows_) {
        auto* button = static_cast<ChoiceRow*>(row);
        // The prefix must match the one given to the mode rows in the constructor, or no radio row
        // would show as selected.
        button->setSelected(button->objectName() == QStringLiteral("circle-audience-") + mode_);
        button->update();
    }
    friendsSection_->setVisible(selectionOnly_ || mode_ == u"include" || mode_ == u"exclude");
    errorLine_->setText(error_);
    errorLine_->setVisible(!error_.isEmpty());
    const QString wanted = search_->text().trimmed().toLower();
    for (int i = 0; i < friendList_->count(); ++i) {
        auto* row = static_cast<ChoiceRow*>(friendList_->itemAt(i)->widget());
        if (!row) continue;
        // An empty search is contained in every name, so it shows the whole list.
        row->setVisible(row->property("contactName").toString().contains(wanted));
        row->setSelected(selected_.contains(row->property("contactId").toString()));
        row->update();
    }
}

QCoro::Task<std::optional<CircleAudience>> chooseCircleAudience(QWidget* context, SocialController& social,
                                                                CircleAudience audience, bool selectionOnly)
{
    VeradNavigator* navigator = VeradNavigator::of(context);
    if (!navigator) throw StateError("No navigator to show the audience page on");
    auto* page = new CircleAudiencePage(social, std::move(audience), selectionOnly);
    // The page's own answer, ids in the order picked.
    auto chosen = std::make_shared<std::optional<CircleAudience>>();
    QObject::connect(page, &CircleAudiencePage::confirmed, page, [navigator, chosen](const CircleAudience& audience) {
        *chosen = audience;
        navigator->pop(QVariant(true));
    });
    auto pushed = navigator->pushPage(page, QStringLiteral("circle-audience"));
    const VeradNavigator::Result result = co_await std::move(pushed);
    // Leaving without confirming gives an empty or false result, which keeps "no answer" apart
    // from a confirmed audience.
    if (!result || !result->toBool()) co_return std::nullopt;
    co_return *chosen;
}

} // namespace kavo

#include "circle_audience.moc"
