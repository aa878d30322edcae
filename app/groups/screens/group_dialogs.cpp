// The group name dialog: the confirmation dialog of the design system with the name field as its footer.
#include "groups/screens/group_dialogs.h"

#include "base/clock.h"
#include "session/app_state.h"
#include "settings/verad_settings_texts.h"
#include "texts/local_text.h"
#include "verad/verad_dialogs.h"
#include "verad/verad_text_field.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QPointer>
#include <QVBoxLayout>

#include <coroutine>
#include <memory>

namespace kavo {
namespace {

// Resumes the awaiting coroutine on a later turn of the event loop once the delay has passed on the clock.
class ClockPause {
public:
    ClockPause(Clock& clock, std::chrono::microseconds delay) : timer_(std::make_shared<ClockTimer>(clock)), delay_(delay) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle)
    {
        timer_->start(delay_, [handle] {
            QMetaObject::invokeMethod(QCoreApplication::instance(), [handle] { handle.resume(); }, Qt::QueuedConnection);
        });
    }
    void await_resume() const noexcept {}

private:
    std::shared_ptr<ClockTimer> timer_;
    std::chrono::microseconds delay_;
};

} // namespace

QCoro::Task<std::optional<QString>> editGroupTitle(QWidget* context, AppState& state, QString initial)
{
    const LocalText t = state.t();
    auto* footer = new QWidget;
    auto* column = new QVBoxLayout(footer);
    column->setContentsMargins(0, 0, 0, 0);
    auto* field = new VeradTextField(v67Text(state, QStringLiteral("groupName")), footer);
    field->setObjectName(QStringLiteral("group-name-input"));
    field->setMaxLength(kGroupTitleMaxLength);
    field->setText(initial.left(kGroupTitleMaxLength));
    column->addWidget(field);
    auto text = std::make_shared<QString>(field->text());
    const QPointer<QWidget> shownFooter(footer);
    const auto syncSave = [shownFooter, text] {
        if (!shownFooter || !shownFooter->parentWidget()) return;
        if (auto* save = shownFooter->parentWidget()->findChild<QAbstractButton*>(QStringLiteral("group-name-save")))
            save->setEnabled(!text->trimmed().isEmpty());
    };
    QObject::connect(field, &QLineEdit::textChanged, field, [text, syncSave](const QString& now) {
        *text = now;
        syncSave();
    });

    VeradConfirmOptions options;
    options.footer = footer;
    options.key = QStringLiteral("group-name-dialog");
    options.confirmKey = QStringLiteral("group-name-save");
    options.confirmAllowed = [text] { return !text->trimmed().isEmpty(); };
    QCoro::Task<bool> asking = showVeradConfirmDialog(context, v67Text(state, QStringLiteral("groupName")), QString(),
                                                      t.call(QStringLiteral("cancel")), t.call(QStringLiteral("save")),
                                                      options);
    syncSave();
    field->setFocus(Qt::OtherFocusReason);
    const QPointer<AppState> live(&state);
    const bool saved = co_await std::move(asking);
    const QString name = text->trimmed();
    // The window (and the state with it) may have gone while the dialog stood, or go during the pause.
    if (!live || live->disposed() || !saved) co_return std::nullopt;
    // The field goes with the dialog; the answer waits as long as the dialog's closing does.
    co_await ClockPause(live->clock(), std::chrono::milliseconds(300));
    if (!live || live->disposed() || live->locked()) co_return std::nullopt;
    co_return name;
}

} // namespace kavo
