// The signed-in computers page.
#include "settings/linked_computers_page.h"

#include "base/async.h"
#include "linked/linked_device_controller.h"
#include "linked/linked_device_strings.h"
#include "session/app_state.h"
#include "verad/verad_clock_text.h"
#include "settings/linked_page_style.h"
#include "settings/pairing_approval_page.h"
#include "settings/verad_settings_group.h"
#include "settings/verad_settings_icon.h"
#include "settings/verad_settings_list.h"
#include "settings/verad_settings_paragraph.h"
#include "settings/verad_settings_row.h"
#include "settings/verad_settings_scaffold.h"
#include "texts/local_text.h"
#include "verad/delayed_spinner.h"
#include "verad/verad_buttons.h"
#include "verad/verad_dialogs.h"
#include "verad/verad_style.h"
#include "verad/verad_theme_scope.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>

namespace kavo {

namespace {

// Shows the account's computers and the sign-ins waiting for approval, and lets the user remove a
// computer or open an approval. Loading and removing are coroutines that write their outcome to
// devices_, error_ and busy_, then call rebuild(), which deletes the shown widgets and has items()
// make new ones from those fields and the controller's pending requests. A removal and a finished
// approval both end in load(), so the list comes from the controller again and is not edited in
// place. The page can be destroyed while a coroutine waits, hence the guarded pointers to it.
QString nameOr(const QString& name)
{
    return name.isEmpty() ? QStringLiteral("Windows") : name;
}

} // namespace

QString linkedComputerPlatform(const QString& platform)
{
    return platform == QLatin1String("windows") ? QStringLiteral("Windows") : platform;
}

LinkedComputersPage::LinkedComputersPage(const ScreenContext& context, QWidget* parent)
    : QWidget(parent), context_(context)
{
    setObjectName(QStringLiteral("linked-computers-page"));
    setFocusPolicy(Qt::StrongFocus);
    // The items change with every list and request; they live in one column of the list, so that only the
    // column makes its entrance and a rebuilt card never leaves its shadow's holder behind.
    items_ = new QWidget;
    items_->setObjectName(QStringLiteral("linked-computers-items"));
    auto* column = new QVBoxLayout(items_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(20);
    list_ = new VeradSettingsList(context_.clock, {items_}, nullptr, 16, 20);
    auto* refresh = new VeradCircleButton(VeradGlyph::refresh, text(QStringLiteral("computersRefresh")),
                                          VeradCircleButton::Kind::quiet);
    refresh->setObjectName(QStringLiteral("linked-computers-refresh"));
    connect(refresh, &QAbstractButton::clicked, this, [this] { fireAndForget(load(), "the computers' list"); });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new VeradSettingsScaffold(text(QStringLiteral("computersTitle")), list_, {refresh}));
    // The pending requests follow the controller at once.
    context_.state.whenChanged(StateSlice::linkedDevices | StateSlice::config, this, [this] { rebuild(); });
    // Draws before the first load has an answer: devices_ is still unset, so the spinner stands in
    // for the list, while pending requests the controller already has show at once.
    rebuild();
    fireAndForget(load(), "the computers' list");
}

QString LinkedComputersPage::text(const QString& key) const
{
    return linkedDeviceText(context_.state, key);
}

void LinkedComputersPage::keyPressEvent(QKeyEvent* event)
{
    // Only F5 without modifiers reloads; Ctrl+F5, for instance, goes on to the base class.
    if (event->key() == Qt::Key_F5 && event->modifiers() == Qt::NoModifier) {
        fireAndForget(load(), "the computers' list");
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

QCoro::Task<void> LinkedComputersPage::load()
{
    LinkedDeviceController* controller = context_.state.features().linkedDevices;
    // Without the controller nothing changes: devices_ and error_ keep their values and no rebuild
    // follows.
    if (!controller) co_return;
    const QPointer<LinkedComputersPage> self(this);
    try {
        auto listing = controller->listDevices();
        QList<LinkedDeviceRecord> devices = co_await std::move(listing);
        // The requests have their own try block, so that a failure here does not throw away the
        // computers just received or show as a failed list.
        try {
            auto refreshing = controller->refreshPairingRequests();
            co_await std::move(refreshing);
        } catch (...) {
            // The requests shown before stay.
        }
        if (!self) co_return;
        // Both fields change together and only after the last wait, so a rebuild triggered by a
        // state change in between still draws the old list with its old error.
        devices_ = std::move(devices);
        error_.reset();
    } catch (...) {
        if (!self) co_return;
        // devices_ is left alone, so after a failed reload the error panel stands above the
        // computers listed before; after a failed first load it stands there without a list.
        error_ = context_.state.t().error(std::current_exception(), text(QStringLiteral("computersLoadFailed")));
    }
    rebuild();
}

// Takes the record by value because the coroutine outlives the click that started it, and the
// rebuild below deletes the row whose closure held the original.
QCoro::Task<void> LinkedComputersPage::remove(LinkedDeviceRecord record)
{
    const QPointer<LinkedComputersPage> self(this);
    const QString name = nameOr(record.deviceName);
    auto asking = showVeradConfirmDialog(this, text(QStringLiteral("computerRemove")),
                                         text(QStringLiteral("computerRemoveConfirm")).replace(QStringLiteral("{name}"), name),
                                         context_.state.t().call(QStringLiteral("cancel")),
                                         text(QStringLiteral("computerRemove")),
                                         VeradConfirmOptions{.destructive = true,
                                                             .key = QStringLiteral("linked-computer-remove-dialog"),
                                                             .confirmKey = QStringLiteral("linked-computer-remove-confirm")});
    const bool confirmed = co_await std::move(asking);
    LinkedDeviceController* controller = context_.state.features().linkedDevices;
    if (!confirmed || !self || !controller || busy_) co_return;
    // Set only after the confirmation, so a cancelled dialog leaves the page untouched. The
    // rebuild that follows disables the remove button in each row, which keeps a second removal
    // from starting during this one.
    busy_ = true;
    rebuild();
    try {
        auto revoking = controller->revoke(record.id);
        co_await std::move(revoking);
        if (!self) co_return;
        fireAndForget(showVeradSnackBar(this, text(QStringLiteral("computerRemoved")), QString(), context_.clock), "the snack bar");
        // load() catches its own failures and reports them as a failed list, so a reload that
        // fails after a successful removal is not shown as a failed removal. busy_ is still true
        // during its rebuild, so the buttons stay disabled until the end.
        auto reloading = load();
        co_await std::move(reloading);
    } catch (...) {
        if (self) error_ = context_.state.t().error(std::current_exception(), text(QStringLiteral("computerRemoveFailed")));
    }
    if (!self) co_return;
    // Reached after success and failure alike, so a failed removal enables the buttons again and
    // shows its error in the same rebuild.
    busy_ = false;
    rebuild();
}

void LinkedComputersPage::openApproval(const DevicePairingRequest& request)
{
    const QPointer<LinkedComputersPage> self(this);
    // Captures nothing and takes its values as parameters: parameters are copied into the
    // coroutine's frame, while captures would live in this local closure, which is gone when
    // openApproval() returns with the coroutine still waiting.
    auto opened = [](QPointer<LinkedComputersPage> page, ScreenContext context, DevicePairingRequest pending) -> QCoro::Task<void> {
        auto approving = openPairingApproval(context, pending);
        co_await std::move(approving);
        if (!page) co_return;
        auto reloading = page->load();
        co_await std::move(reloading);
    };
    fireAndForget(opened(self, context_, request), "the approval page");
}

void LinkedComputersPage::rebuild()
{
    // Gone at once, so their shadows go with them.
    for (QWidget* item : shown_) delete item;
    // The new widgets have no parent until the layout takes them in below. shown_ keeps their
    // pointers for the next rebuild, and a deleted widget leaves the layout by itself.
    shown_ = items();
    for (QWidget* item : shown_) items_->layout()->addWidget(item);
}

// Builds the column from top to bottom: the explanation, the error if any, the pending requests if
// any, then the spinner, the empty note or the computers. With two computers, one request and no
// error it returns three widgets: the explanation, a group of one row and a group of two.
std::vector<QWidget*> LinkedComputersPage::items()
{
    std::vector<QWidget*> items;
    items.push_back(veradSettingsPanel(new VeradSettingsParagraph(
        // The program runs on a computer: the account stays signed in here, not on "this phone".
        text(QStringLiteral("computersBodyHere")), 0, [](const QObject* c) { return linkedPageStyle(c, 14, &VeradTokens::inkSecondary); })));
    if (error_) {
        auto* line = new VeradSettingsParagraph(*error_, 0, linkedPageErrorStyle);
        line->setObjectName(QStringLiteral("linked-computers-error"));
        items.push_back(veradSettingsPanel(line));
    }
    const LinkedDeviceController* controller = context_.state.features().linkedDevices;
    if (controller && !controller->pairingRequests().isEmpty()) {
        std::vector<QWidget*> rows;
        for (const DevicePairingRequest& request : controller->pairingRequests()) {
            VeradSettingsRowOptions options;
            options.leading = new VeradSettingsIcon(VeradGlyph::device, VeradSettingsTone::amber, 36);
            options.title = nameOr(request.deviceName);
            options.detail = text(QStringLiteral("approvalTitle"));
            // The closure keeps its own copy of the request, since the controller's list can
            // change while the row is shown.
            options.onTap = [this, request] { openApproval(request); };
            options.key = QStringLiteral("linked-computer-pending-") + request.id;
            rows.push_back(new VeradSettingsRow(std::move(options)));
        }
        items.push_back(new VeradSettingsGroup(rows, text(QStringLiteral("computersPending"))));
    }
    // Unset means that no list has arrived yet, which differs from an empty list. An error takes
    // the spinner's place, so a failed first load does not look as if it were still running.
    if (!devices_) {
        if (!error_) {
            auto* holder = new QWidget;
            auto* centred = new QHBoxLayout(holder);
            centred->addStretch();
            centred->addWidget(new DelayedSpinner(context_.clock));
            centred->addStretch();
            holder->setObjectName(QStringLiteral("linked-computers-loading"));
            items.push_back(holder);
        }
        return items;
    }
    if (devices_->isEmpty()) {
        auto* empty = veradSettingsPanel(new VeradSettingsParagraph(
            text(QStringLiteral("computersEmpty")), 0, [](const QObject* c) { return linkedPageStyle(c, 16, &VeradTokens::ink); }));
        empty->setObjectName(QStringLiteral("linked-computers-empty"));
        items.push_back(empty);
        return items;
    }
    std::vector<QWidget*> rows;
    const AppLanguage language = context_.state.t().language();
    for (const LinkedDeviceRecord& record : *devices_) {
        // The platform line is always there, the two times only when the record has them: a
        // "windows" record with an approval time but no last activity gives two lines, "Windows"
        // and the approval.
        QStringList lines{linkedComputerPlatform(record.platform)};
        if (record.approvedAt)
            lines << text(QStringLiteral("computerApprovedAt")).replace(QStringLiteral("{time}"), veradDateTime(*record.approvedAt, language));
        if (record.lastSeenAt)
            lines << text(QStringLiteral("computerLastSeen")).replace(QStringLiteral("{time}"), veradDateTime(*record.lastSeenAt, language));
        auto* removeButton = new QPushButton(text(QStringLiteral("computerRemove")));
        removeButton->setObjectName(QStringLiteral("linked-computer-remove-") + record.id);
        removeButton->setFlat(true);
        VeradStyle::applyTo(removeButton);
        removeButton->setProperty(VeradStyle::kLabelColorProperty, QVariant::fromValue<QRgb>(VeradThemeScope::of(this).scheme.error));
        removeButton->setEnabled(!busy_);
        connect(removeButton, &QPushButton::clicked, this, [this, record] { fireAndForget(remove(record), "the removal"); });
        VeradSettingsRowOptions options;
        options.leading = new VeradSettingsIcon(VeradGlyph::device, VeradSettingsTone::accent, 36);
        options.title = nameOr(record.deviceName);
        options.detail = lines.join(QLatin1Char('\n'));
        // Matches the most lines built above: platform, approval and last activity.
        options.detailMaxLines = 3;
        options.trailing = removeButton;
        options.showChevron = false;
        options.key = QStringLiteral("linked-computer-") + record.id;
        rows.push_back(new VeradSettingsRow(std::move(options)));
    }
    items.push_back(new VeradSettingsGroup(rows));
    return items;
}

} // namespace kavo
