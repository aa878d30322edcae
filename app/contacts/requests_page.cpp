// The contact requests page.
#include "contacts/requests_page.h"

#include "base/async.h"
#include "contacts/contact_label.h"
#include "contacts/contact_layout.h"
#include "contacts/contact_screen_services.h"
#include "profile/user_avatar.h"
#include "session/app_state.h"
#include "session/contact_names.h"
#include "texts/local_text.h"
#include "verad/kavo_feedback.h"
#include "verad/kavo_panels.h"
#include "verad/verad_style.h"
#include "verad/verad_theme_scope.h"

#include <QBoxLayout>
#include <QPointer>
#include <QPushButton>

namespace kavo {
namespace {

// Failures land in the status line, which the page shows on its next build.
QCoro::Task<void> answer(QPointer<AppState> state, QString requestId, bool accepting)
{
    // The state is used without a check up to the first suspension, which holds because accept()
    // and reject() make the pointer from the page's own state right before the call. Starting the
    // request lies inside the try as well, so a failure while starting is handled like one while
    // waiting.
    try {
        auto answering = accepting ? acceptRequest(*state, requestId) : rejectRequest(*state, requestId);
        co_await std::move(answering);
    } catch (const std::exception& failure) {
        // The state may have been destroyed during the wait. The pointer is null then, and the
        // failure is dropped because there is no status line left to hold it.
        if (!state) co_return;
        KavoFeedback::error(state->devices());
        state->setStatus(state->t().error(failure));
    }
}

QString shownName(const ContactInvite& request)
{
    // A missing name and one of blanks only both give way to the username: "  " trims to nothing,
    // while " Ann " is shown as "Ann".
    const QString display = request.displayName.value_or(QString()).trimmed();
    return display.isEmpty() ? request.username : display;
}

} // namespace

RequestsPage::RequestsPage(AppState& state, QWidget* parent) : QWidget(parent), state_(state)
{
    setObjectName(QStringLiteral("requests-page"));
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(16, 16, 16, 16);
    column_->setSpacing(12);
    // The page changes only through these slices: the requests, the status banner, the colours and
    // the language. Content drawn from another slice would stay stale unless that slice is added
    // here.
    state.whenChanged(StateSlice::contacts | StateSlice::status | StateSlice::appearance | StateSlice::config, this,
                      [this] { rebuild(); });
    rebuild();
}

void RequestsPage::accept(const ContactInvite& request)
{
    // The success feedback answers the click, not the outcome; a later failure adds the error
    // feedback in answer(). The panel is not removed here but goes with the rebuild that follows a
    // changed request list.
    KavoFeedback::success(state_.devices());
    fireAndForget(answer(QPointer<AppState>(&state_), request.id, true), "the request's acceptance");
}

void RequestsPage::reject(const ContactInvite& request)
{
    KavoFeedback::warning(state_.devices());
    fireAndForget(answer(QPointer<AppState>(&state_), request.id, false), "the request's rejection");
}

void RequestsPage::rebuild()
{
    // Everything below only appends to the column, so without this step each state change would
    // add a second set of panels.
    clearContactLayout(column_);
    const LocalText t = state_.t();
    if (!state_.status().isEmpty()) {
        auto* banner = new InfoBanner(state_.status(), this);
        banner->setObjectName(QStringLiteral("requests-status"));
        column_->addWidget(banner);
    }
    const QList<ContactInvite> requests = state_.contacts().requests;
    if (requests.isEmpty()) {
        auto* empty = new EmptyState(QStringLiteral("mail-inbox"), t.call(QStringLiteral("requestsEmptyTitle")),
                                     t.call(QStringLiteral("requestsEmptyBody")), this);
        empty->setObjectName(QStringLiteral("requests-empty"));
        column_->addWidget(empty);
    }
    const QRgb fallback = VeradThemeScope::of(this).tokens.danger;
    for (const ContactInvite& request : requests) {
        auto* panel = new KavoPanel(this);
        panel->setObjectName(QStringLiteral("request-") + request.id);
        auto* row = new QHBoxLayout;
        row->setSpacing(8);
        auto* avatar = new UserAvatar(request.username, 42, fallback, request.avatarPreset, request.avatarImage, panel);
        row->addWidget(avatar);
        auto* text = new QVBoxLayout;
        text->setSpacing(2);
        auto* title = new ContactLabel(displayUsername(state_, shownName(request)), VeradTextRole::titleSmall, contactInk, panel);
        title->setObjectName(QStringLiteral("request-title-") + request.id);
        text->addWidget(title);
        text->addWidget(new ContactLabel(t.call(QStringLiteral("pending")), VeradTextRole::bodySmall, contactMuted, panel));
        // The stretch of 1 gives the spare width to the text, which keeps the buttons at the right
        // edge.
        row->addLayout(text, 1);
        auto* rejectButton = new QPushButton(t.call(QStringLiteral("reject")), panel);
        auto* acceptButton = new QPushButton(t.call(QStringLiteral("accept")), panel);
        rejectButton->setObjectName(QStringLiteral("reject-request-") + request.id);
        acceptButton->setObjectName(QStringLiteral("accept-request-") + request.id);
        rejectButton->setToolTip(t.call(QStringLiteral("reject")));
        acceptButton->setToolTip(t.call(QStringLiteral("accept")));
        for (QPushButton* b : {rejectButton, acceptButton}) {
            VeradStyle::applyTo(b);
            b->setAutoDefault(false);
        }
        acceptButton->setDefault(true);
        row->addWidget(rejectButton);
        row->addWidget(acceptButton);
        panel->column()->addLayout(row);
        column_->addWidget(panel);
        // Both handlers capture their own copy of the request: the list is a local of this method,
        // while the buttons live on after it returns.
        connect(rejectButton, &QPushButton::clicked, this, [this, request] { reject(request); });
        connect(acceptButton, &QPushButton::clicked, this, [this, request] { accept(request); });
    }
    // Takes up the height left over, so that the panels stay together at the top.
    column_->addStretch(1);
}

} // namespace kavo
