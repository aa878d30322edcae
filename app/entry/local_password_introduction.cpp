// The first-run app password page.
#include "entry/local_password_introduction.h"

#include "entry/change_app_password_sheet.h"
#include "entry/entry_layout.h"
#include "session/account_onboarding.h"
#include "session/app_state.h"
#include "texts/local_text.h"
#include "verad/verad_app_theme.h"
#include "verad/verad_theme_scope.h"
#include "verad/verad_text_color.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace kavo {

// Both ways out of the sheet, its task and its plain callback, end in the same
// completeLocalPasswordIntroduction call, so the page itself never hides or closes; it only
// reports to the state.
LocalPasswordIntroduction::LocalPasswordIntroduction(AppState& state, std::shared_ptr<AppLockPort> lock, QWidget* parent)
    : QWidget(parent), state_(state)
{
    setObjectName(QStringLiteral("local-password-introduction"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    // The bar: the page's title, no back.
    title_ = new QLabel(this);
    title_->setObjectName(QStringLiteral("local-password-introduction-title"));
    title_->setContentsMargins(24, 20, 24, 8);
    outer->addWidget(title_);
    // The column starts under the title (centred on the height it would float far below it), centred
    // across and at most 560 wide.
    auto* body = new EntryLayout(false, this);
    body->box()->setMaximumWidth(560);
    outer->addWidget(body, 1);
    // The callbacks capture this pointer instead of the page, so neither reaches into a widget
    // that may be replaced once the introduction completes. The state has to outlive the sheet.
    AppState* shown = &state_;
    auto* sheet = new ChangeAppPasswordSheet(
        state_, std::move(lock),
        [shown]() -> QCoro::Task<void> {
            AccountOnboarding::completeLocalPasswordIntroduction(*shown);
            co_return;
        },
        [shown] {
            // Focus is dropped before the state changes, so a password field does not still hold
            // the keyboard when listeners react. The pointer is null when no widget has focus.
            if (QWidget* focus = QApplication::focusWidget()) focus->clearFocus();
            AccountOnboarding::completeLocalPasswordIntroduction(*shown);
        });
    body->addWidget(sheet);
    state_.whenChanged(StateSlice::config, this, [this] { refresh(); });
    veradWatchScopes(this, [this] { refresh(); });
    refresh();
}

// Runs once at construction, then on each config or scope change. Text, font and ink are read
// afresh, nothing is cached; update() is needed because the canvas colour is only read while
// painting.
void LocalPasswordIntroduction::refresh()
{
    const VeradAppTheme& theme = VeradThemeScope::of(this);
    title_->setText(state_.t().call(QStringLiteral("localPassword")));
    title_->setFont(theme.textTheme[VeradTextRole::titleLarge].font());
    veradSetTextColor(title_, theme.tokens.ink);
    update();
}

void LocalPasswordIntroduction::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), QColor::fromRgba(VeradThemeScope::tokensOf(this).canvas));
}

} // namespace kavo
