// The task pages' toolbar.
#include "tasks/screens/task_toolbar.h"

#include "base/async.h"
#include "tasks/screens/task_text.h"
#include "verad/verad_buttons.h"
#include "verad/verad_elided_lines.h"
#include "verad/verad_navigator.h"
#include "verad/verad_scope.h"
#include "verad/verad_text_fit.h"
#include "verad/verad_theme_scope.h"

#include <QAbstractButton>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace kavo {
namespace {

// Lays out a back button, a title and the page's actions in a bar whose fixed height follows from
// the title. The height comes from the window's width and the number of actions, through the two
// free functions. arrange applies it and the back button's visibility, and runs again on resize,
// show, scope and route changes.
QFont toolbarFont(const QWidget* context)
{
    return veradContextFont(context, VeradThemeScope::of(context).textTheme[VeradTextRole::titleMedium]);
}

} // namespace

double gameToolbarTitleWidth(double windowWidth, int actions)
{
    // A window of 400 with two actions leaves 400 - 32 - 144 = 224; one of 200 with three would
    // leave -24 and gets 64.
    return std::max(64.0, windowWidth - 32 - 48.0 * (actions + 1));
}

int gameToolbarHeight(const QWidget* context, const QString& title, int actions)
{
    const QFont font = toolbarFont(context);
    const double width = gameToolbarTitleWidth(context->window()->width(), actions);
    const qsizetype lines = std::max<qsizetype>(1, elidedLines(title, font, width, 2).size());
    const double text = QFontMetricsF(font).height() * double(lines);
    // One line of 22 needs 38 and gets 56; two lines need 60.
    return std::max(56, int(std::ceil(text + 16)));
}

TaskToolbar::TaskToolbar(const QString& title, std::vector<QAbstractButton*> actions, const QString& backLabel,
                         QWidget* parent)
    : QWidget(parent), back_(veradBackButton(this)),
      title_(new TaskText(title, VeradTextRole::titleMedium, taskInk, 2, this)), actions_(int(actions.size()))
{
    setObjectName(QStringLiteral("task-toolbar"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    title_->setObjectName(QStringLiteral("task-toolbar-title"));
    back_->setAccessibleName(backLabel);
    back_->setToolTip(backLabel);
    // The navigator is looked up at each click; without one the click does nothing.
    connect(back_, &QAbstractButton::clicked, this, [this] {
        if (VeradNavigator* navigator = VeradNavigator::of(this)) fireAndForget(navigator->maybePop(), "the task page's back");
    });
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 0, 8, 0);
    row->setSpacing(4);
    row->addWidget(back_, 0, Qt::AlignVCenter);
    row->addWidget(title_, 1, Qt::AlignVCenter);
    // Adding an action to the row makes the toolbar its parent and so its owner.
    for (QAbstractButton* action : actions) row->addWidget(action, 0, Qt::AlignVCenter);
    veradWatchScopes(this, [this] { arrange(); });
    arrange();
}

void TaskToolbar::arrange()
{
    const VeradNavigator* navigator = VeradNavigator::of(this);
    // A hidden back button still counts in the title width that the height is reckoned from.
    back_->setVisible(navigator && navigator->impliesDismissal());
    const int height = gameToolbarHeight(this, title_->text(), actions_);
    // setFixedHeight can resize the toolbar, which calls arrange again; the second pass finds the
    // height already set and stops. The minimum is compared too, because the height may match by
    // chance before it was ever fixed.
    if (height != this->height() || minimumHeight() != height) setFixedHeight(height);
}

void TaskToolbar::paintEvent(QPaintEvent*)
{
    const VeradTokens& tokens = VeradThemeScope::tokensOf(this);
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgba(tokens.canvas));
    painter.fillRect(QRect(0, height() - 1, width(), 1), QColor::fromRgba(tokens.line));
}

void TaskToolbar::resizeEvent(QResizeEvent*) { arrange(); }

void TaskToolbar::showEvent(QShowEvent*)
{
    // A widget can be shown many times, and the unique connection keeps arrange from being
    // connected again each time. It needs a member function as its target; a lambda would not
    // work.
    if (VeradNavigator* navigator = VeradNavigator::of(this))
        connect(navigator, &VeradNavigator::routesChanged, this, &TaskToolbar::arrange, Qt::UniqueConnection);
    arrange();
}

} // namespace kavo
