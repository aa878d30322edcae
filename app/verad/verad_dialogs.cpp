// The dialog, sheet and snack bar overlays: a themed panel placed in the host, with buttons for answers.
#include "verad/verad_dialogs.h"

#include "base/clock.h"
#include "verad/verad_dialog_panel.h"
#include "verad/verad_overlay_host.h"
#include "verad/verad_style.h"
#include "verad/verad_theme_scope.h"
#include "verad/verad_text_color.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace kavo {
namespace {

using Panel = VeradDialogPanel;

// A wrapped label lays its lines out in the direction of their own script; the texts of a panel start at
// the panel's start edge instead, so a Latin title in a right-to-left panel sits at the right like the rest.
class PanelText final : public QLabel {
public:
    // Both the constructor and the direction handler go through alignToStart, since the direction
    // a label inherits can still change after it has been built.
    PanelText(const QString& value, QWidget* parent) : QLabel(value, parent)
    {
        setWordWrap(true);
        alignToStart();
    }

protected:
    void changeEvent(QEvent* event) override
    {
        // A label may be built before its panel has its final direction, so the alignment is
        // worked out again when the direction changes. The base class still gets the event for its
        // own relayout.
        if (event->type() == QEvent::LayoutDirectionChange)
            alignToStart();
        QLabel::changeEvent(event);
    }

private:
    void alignToStart()
    {
        // AlignAbsolute makes left and right mean the physical sides. Without it Qt mirrors the
        // two flags in a right-to-left widget, and the AlignRight chosen here would end up at the
        // left.
        setAlignment(Qt::AlignAbsolute | Qt::AlignVCenter |
                     (layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft));
    }
};

// The parent owns the label. The panels below pass their own panel here, so the label goes away
// with it.
QLabel* text(const QString& value, const VeradTextStyle& style, QRgb color, QWidget* parent)
{
    auto* label = new PanelText(value, parent);
    label->setFont(style.font());
    veradSetTextColor(label, color);
    return label;
}

// An overlay with one panel, placed by a function of the host's size.
class PanelOverlay : public VeradOverlay {
public:
    explicit PanelOverlay(Options options) : VeradOverlay(options) {}
    // Null until the subclass constructor has made it, which is why panelRect answers an empty
    // rectangle until then. The panel is a child of the overlay, so its geometry is in the
    // overlay's coordinates.
    Panel* panel = nullptr;
    QRect panelRect() const override { return panel ? panel->geometry() : QRect(); }
};

// A centred card with a title, an optional message and footer, and one or two answers. Both
// buttons and the Enter key end in dismiss with a bool, which asBool turns into the caller's
// answer.
class ConfirmDialog final : public PanelOverlay {
public:
    ConfirmDialog(QWidget* context, const QString& title, const QString& message, const QString& cancelLabel,
                  const QString& confirmLabel, const VeradConfirmOptions& options)
        : PanelOverlay(Options{})
    {
        const VeradAppTheme& theme = VeradThemeScope::of(context);
        setObjectName(options.key.isEmpty() ? QStringLiteral("verad-confirm-dialog") : options.key);
        panel = new Panel(this, theme.looks.dialogColor, theme.looks.dialogRadius, theme.looks.dialogRadius);
        auto* column = new QVBoxLayout(panel);
        column->setContentsMargins(24, 24, 24, 20);
        column->setSpacing(16);
        column->addWidget(text(title, theme.textTheme[VeradTextRole::headlineSmall], theme.tokens.ink, panel));
        // A dialog whose body is its footer (an edit field) shows no empty line above it.
        if (!message.isEmpty())
            column->addWidget(text(message, theme.textTheme[VeradTextRole::bodyMedium], theme.tokens.inkSecondary, panel));
        if (options.footer != nullptr) {
            // Reparenting hands the footer to the panel, which deletes it along with the dialog;
            // the caller must not delete it as well.
            options.footer->setParent(panel);
            column->addWidget(options.footer);
        }
        // Kept as a QBoxLayout because layoutPanel turns its direction; the row starts out
        // horizontal.
        actions_ = new QHBoxLayout;
        QBoxLayout* actions = actions_;
        auto* cancel = new QPushButton(cancelLabel, panel);
        cancel->setObjectName(QStringLiteral("verad-dialog-cancel"));
        cancel->setFlat(true);
        // A notice with one answer passes no cancel label.
        cancel->setHidden(cancelLabel.isEmpty());
        auto* confirm = new QPushButton(confirmLabel, panel);
        VeradStyle::applyTo(cancel);
        VeradStyle::applyTo(confirm);
        confirm->setObjectName(options.confirmKey.isEmpty() ? QStringLiteral("verad-dialog-confirm") : options.confirmKey);
        confirm->setDefault(true);
        // Enter presses the focused answer; from anywhere else in the dialog it confirms.
        cancel->setAutoDefault(true);
        confirm->setAutoDefault(true);
        confirm->setProperty(VeradStyle::kDestructiveProperty, options.destructive);
        actions->addStretch();
        actions->addWidget(cancel);
        actions->addWidget(confirm);
        // The order counts only as cancel first, confirm second; layoutPanel reads both entries,
        // so they must be set before the first layout.
        buttons_ = {cancel, confirm};
        column->addLayout(actions);
        QObject::connect(cancel, &QPushButton::clicked, this, [this] { dismiss(false); });
        confirmAllowed_ = options.confirmAllowed;
        // The click takes the same path as Enter, so the condition in confirmAllowed holds for
        // both.
        QObject::connect(confirm, &QPushButton::clicked, this, [this] { confirmIfAllowed(); });
        panel->setAccessibleName(title);
        // The theme's limits replace the member defaults. The minimum must not exceed the maximum,
        // as std::clamp in layoutPanel requires.
        minWidth_ = theme.looks.dialogMinWidth;
        maxWidth_ = theme.looks.dialogMaxWidth;
    }

    void layoutPanel() override
    {
        // Never wider than the host allows, however narrow the pane.
        const int width =
            int(std::min(std::clamp(double(this->width()) - 80, minWidth_, maxWidth_), double(this->width()) - 32));
        // The answers stack when they do not fit side by side.
        const int needed = buttons_[0]->sizeHint().width() + buttons_[1]->sizeHint().width() + 48 + 8;
        // 48 is the panel's left and right margins of 24 each, and 8 the gap kept between the
        // answers: buttons of 100 and 120 need 276. BottomToTop puts confirm, added last, above
        // cancel. The direction has to be set before the height is asked for, because stacked
        // answers make the panel taller.
        actions_->setDirection(needed > width ? QBoxLayout::BottomToTop : QBoxLayout::LeftToRight);
        // The wrapped labels make the height depend on the width. A layout without such a
        // dependency answers -1, and the size hint is used instead.
        const int height = panel->layout()->heightForWidth(width);
        const int h = height > 0 ? height : panel->sizeHint().height();
        // With limits of 280 and 560, a 400 wide overlay gives a 320 wide panel at x 40. At 300
        // the clamp gives 280, but the 32 kept free in total cut it to 268, so the minimum yields
        // on narrow panes.
        panel->setGeometry((this->width() - width) / 2, (this->height() - h) / 2, width, h);
    }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        // Enter arrives here when the focused child has not taken it. A focused cancel button
        // takes it itself through autoDefault, so this branch does not confirm over it.
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            // Accepted even when confirming is refused, so that the key does not travel on to the
            // parent widgets.
            event->accept();
            confirmIfAllowed();
            return;
        }
        PanelOverlay::keyPressEvent(event);
    }

private:
    void confirmIfAllowed()
    {
        // The condition is asked anew at each attempt, so a footer's field can make confirming
        // possible while the dialog is open. An empty function allows it.
        if (!confirmAllowed_ || confirmAllowed_()) dismiss(true);
    }

    std::function<bool()> confirmAllowed_;
    QBoxLayout* actions_ = nullptr;
    std::array<QPushButton*, 2> buttons_{};
    double minWidth_ = 280;
    double maxWidth_ = 560;
};

// A panel flush with the bottom edge, with one flat button per choice. A pressed row dismisses the
// sheet with its id, which showVeradSheet hands on as text.
class Sheet final : public PanelOverlay {
public:
    Sheet(QWidget* context, const QString& title, const std::vector<VeradSheetChoice>& choices, const QString& key)
        : PanelOverlay(Options{})
    {
        const VeradAppTheme& theme = VeradThemeScope::of(context);
        setObjectName(key.isEmpty() ? QStringLiteral("verad-sheet") : key);
        // The lower corners stay square because the panel touches the overlay's bottom edge.
        panel = new Panel(this, theme.looks.sheetColor, theme.looks.sheetRadius, 0);
        panel->setAccessibleName(title);
        auto* column = new QVBoxLayout(panel);
        column->setContentsMargins(16, 12, 16, 16);
        column->setSpacing(4);
        // The grip at the top is itself a small panel: a radius of 2 is half its height of 4,
        // which rounds its ends fully. It is only drawn; no dragging is wired to it.
        auto* handle = new Panel(panel, theme.looks.sheetHandle, 2, 2);
        handle->setFixedSize(36, 4);
        column->addWidget(handle, 0, Qt::AlignHCenter);
        column->addSpacing(8);
        column->addWidget(text(title, theme.textTheme[VeradTextRole::titleMedium], theme.tokens.ink, panel));
        for (const VeradSheetChoice& choice : choices) {
            auto* row = new QPushButton(choice.label, panel);
            VeradStyle::applyTo(row);
            row->setObjectName(choice.id);
            row->setFlat(true);
            // The id is captured by value because choice refers into the caller's vector, which is
            // gone by the time a row is clicked.
            QObject::connect(row, &QPushButton::clicked, this, [this, id = choice.id] { dismiss(id); });
            column->addWidget(row);
        }
        maxWidth_ = theme.looks.sheetMaxWidth;
    }

    void layoutPanel() override
    {
        const int width = int(std::min(double(this->width()), maxWidth_));
        // A list taller than the overlay is held to the overlay's height, so the panel's top never
        // leaves it. In an 800 by 600 overlay with a maximum width of 560, a hint of 300 puts the
        // panel at x 120, y 300.
        const int h = std::min(panel->sizeHint().height(), height());
        panel->setGeometry((this->width() - width) / 2, height() - h, width, h);
    }

private:
    double maxWidth_ = 560;
};

// A message line with an optional action, closed by the action or the timer. Unlike the dialog and
// the sheet, it gives the overlay itself the bar's rectangle through placement, and the panel
// fills that.
class SnackBar final : public PanelOverlay {
public:
    SnackBar(QWidget* context, const QString& message, const QString& actionLabel, Clock& clock,
             std::chrono::milliseconds duration)
        : PanelOverlay(Options{false, false, false}), timer_(clock)
    {
        const VeradAppTheme& theme = VeradThemeScope::of(context);
        setObjectName(QStringLiteral("verad-snack-bar"));
        panel = new Panel(this, theme.looks.snackFill, theme.looks.snackRadius, theme.looks.snackRadius);
        line_ = new QBoxLayout(QBoxLayout::LeftToRight, panel);
        line_->setContentsMargins(16, 6, 8, 6);
        line_->setSpacing(4);
        message_ = text(message, theme.textTheme[VeradTextRole::bodyMedium], theme.looks.snackText, panel);
        line_->addWidget(message_, 1);
        // Without a label there is no button and action_ stays null, which placement checks before
        // it measures.
        if (!actionLabel.isEmpty()) {
            action_ = new QPushButton(actionLabel, panel);
            VeradStyle::applyTo(action_);
            action_->setObjectName(QStringLiteral("verad-snack-action"));
            action_->setFlat(true);
            QPalette palette = action_->palette();
            palette.setColor(QPalette::ButtonText, QColor::fromRgba(theme.looks.snackAction));
            action_->setPalette(palette);
            action_->setProperty(VeradStyle::kLabelColorProperty, uint(theme.looks.snackAction));
            QObject::connect(action_, &QPushButton::clicked, this, [this] { dismiss(true); });
            // The alignment keeps the button at its own size at the end side, also when placement
            // moves it under the message.
            line_->addWidget(action_, 0, Qt::AlignTrailing | Qt::AlignVCenter);
        }
        panel->setMinimumHeight(48);
        // The time runs from construction, before the host is asked to open the bar.
        timer_.start(duration, [this] { dismiss(false); });
    }

    QRect placement(QSize host) const override
    {
        // A host 400 wide gives a bar of 376 with 12 free on each side; from 584 on it stays at
        // 560. The lower bound of 0 keeps the width from going negative in a tiny host.
        const int width = std::max(0, std::min(host.width() - 24, 560));
        // The action keeps its whole label: beside the message when both fit on one line, else under it.
        if (action_ != nullptr) {
            const QMargins m = line_->contentsMargins();
            // The message is measured unwrapped. With a text of 200 and an action of 90 the line
            // needs 16 + 200 + 4 + 90 + 8 = 318 and fits into 376; a text of 300 needs 418, so the
            // action moves below.
            const int oneLine = m.left() + message_->fontMetrics().horizontalAdvance(message_->text()) +
                                line_->spacing() + action_->sizeHint().width() + m.right();
            line_->setDirection(oneLine > width ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
        }
        // Asked only after the direction is settled, since that decides whether the action adds
        // its height to the message's. The minimum of 48 then applies to short messages.
        const int wanted = line_->hasHeightForWidth() ? line_->totalHeightForWidth(width) : panel->sizeHint().height();
        const int h = std::max(panel->minimumHeight(), wanted);
        return {(host.width() - width) / 2, host.height() - h - 16, width, h};
    }
    void layoutPanel() override { panel->setGeometry(rect()); }

private:
    QBoxLayout* line_ = nullptr;
    QLabel* message_ = nullptr;
    QPushButton* action_ = nullptr;
    ClockTimer timer_;
};

// The task is taken by value so that it lives in this coroutine's frame while it waits. An overlay
// closed without a value counts as false, like a refusal.
QCoro::Task<bool> asBool(QCoro::Task<VeradOverlay::Result> task)
{
    const VeradOverlay::Result result = co_await std::move(task);
    co_return result.has_value() && result->toBool();
}


} // namespace

QCoro::Task<bool> showVeradConfirmDialog(QWidget* context, QString title, QString message, QString cancelLabel,
                                         QString confirmLabel, VeradConfirmOptions options)
{
    // This function is not a coroutine: the dialog copies what it needs from the arguments and
    // goes to the host before the call returns, and only asBool waits.
    auto* dialog = new ConfirmDialog(context, title, message, cancelLabel, confirmLabel, options);
    return asBool(VeradOverlayHost::of(context)->open(dialog));
}

QCoro::Task<std::optional<QString>> showVeradSheet(QWidget* context, QString title,
                                                   std::vector<VeradSheetChoice> choices, QString key)
{
    auto* sheet = new Sheet(context, title, choices, key);
    return veradResultText(VeradOverlayHost::of(context)->open(sheet));
}

QCoro::Task<bool> showVeradSnackBar(QWidget* context, QString text, QString actionLabel, Clock& clock,
                                    std::chrono::milliseconds duration)
{
    auto* bar = new SnackBar(context, text, actionLabel, clock, duration);
    // The action's dismiss(true) and the timer's dismiss(false) arrive here as the bool.
    return asBool(VeradOverlayHost::of(context)->open(bar));
}

} // namespace kavo
