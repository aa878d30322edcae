/*
 * Edits the signature on a page of its own and closes that page after a confirmed save. The
 * constructor remembers the session token; sameSession() compares it with the current one, and
 * showsContent() adds the lock, which refresh() turns into the visibility of the whole scaffold.
 * save() checks the rule, disables the form, sends the text and then looks at the session again
 * before it pops the page or shows a failure.
 */
#include "settings/profile_signature_editor.h"

#include "base/errors.h"
#include "model/profile_fields.h"
#include "profile/profile_texts.h"
#include "session/profile_settings.h"
#include "settings/profile_form_parts.h"
#include "settings/settings_page_push.h"
#include "settings/verad_settings_group.h"
#include "settings/verad_settings_list.h"
#include "settings/verad_settings_paragraph.h"
#include "settings/verad_settings_scaffold.h"
#include "texts/local_text.h"
#include "verad/primary_action.h"
#include "verad/verad_navigator.h"
#include "verad/verad_text_field.h"

#include <QApplication>
#include <QPointer>
#include <QVBoxLayout>

namespace kavo {

ProfileSignatureEditor::ProfileSignatureEditor(const ScreenContext& context, QWidget* parent)
    : QWidget(parent), context_(context), session_(context.state.session().token)
{
    setObjectName(QStringLiteral("profile-signature-editor"));
    const AppState& state = context_.state;
    input_ = new VeradTextField(profileSignatureText(state, QStringLiteral("hint")));
    input_->setObjectName(QStringLiteral("profile-signature-input"));
    input_->setAccessibleName(profileSignatureText(state, QStringLiteral("title")));
    // QLineEdit counts UTF-16 units, so an emoji stored as a surrogate pair uses two of the 160.
    input_->setMaxLength(160);
    if (state.session().user) input_->setText(state.session().user->profileSignature);
    connect(input_, &QLineEdit::returnPressed, this, [this] { fireAndForget(save(), "the signature save"); });
    error_ = profileErrorLine(QStringLiteral("profile-signature-error"));
    auto* panelBody = new QWidget;
    auto* column = new QVBoxLayout(panelBody);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(input_);
    column->addWidget(error_);
    column->addWidget(new VeradSettingsParagraph(profileSignatureText(state, QStringLiteral("visibility"))));
    save_ = profileConfirmButton(state, QStringLiteral("save-profile-signature"));
    connect(save_, &QPushButton::clicked, this, [this] { fireAndForget(save(), "the signature save"); });
    auto* list = new VeradSettingsList(context_.clock, {veradSettingsPanel(panelBody), save_}, nullptr, 16, 20);
    content_ = new VeradSettingsScaffold(profileSignatureText(state, QStringLiteral("title")), list);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content_);
    context_.state.whenChanged(StateSlice::session | StateSlice::lock, this, [this] { refresh(); });
    refresh();
}

// The current token must be present, not just equal: session_ is empty if the page was opened
// without one, and two empty optionals compare equal.
bool ProfileSignatureEditor::sameSession() const
{
    const SessionSlice& session = context_.state.session();
    return session.token && session.user && session.token == session_;
}

bool ProfileSignatureEditor::showsContent() const { return sameSession() && context_.state.lock().unlocked; }

// Hides only the child, so input_ keeps its text meanwhile.
void ProfileSignatureEditor::refresh() { content_->setVisible(showsContent()); }

void ProfileSignatureEditor::setSaving(bool saving)
{
    saving_ = saving;
    input_->setEnabled(!saving);
    save_->setEnabled(!saving);
}

QCoro::Task<void> ProfileSignatureEditor::save()
{
    if (saving_) co_return;
    const QString text = input_->text();
    if (!validProfileSignature(text)) {
        input_->setError(true);
        showProfileError(error_, profileSignatureText(context_.state, QStringLiteral("invalid")));
        co_return;
    }
    if (QWidget* focus = QApplication::focusWidget(); focus && isAncestorOf(focus)) focus->clearFocus();
    setSaving(true);
    input_->setError(false);
    showProfileError(error_, QString());
    const QPointer<ProfileSignatureEditor> self(this);
    ProfileSettings* profile = context_.features().profileSettings;
    try {
        if (!profile) throw StateError("Profile settings are not available");
        QCoro::Task<bool> saving = profile->setProfileSignature(text);
        const bool saved = co_await std::move(saving);
        // The session and the lock may have changed during the await. Without these checks the
        // page would be popped on behalf of a session that it no longer belongs to.
        if (self && saved && sameSession() && context_.state.lock().unlocked) {
            settingsNavigatorOf(this, context_).pop();
            // The page is leaving, so its widgets stay disabled; a false result or a changed
            // session falls through to setSaving(false) instead.
            co_return;
        }
    } catch (const std::exception& failure) {
        // A failure from an earlier session is dropped. The lock is not asked here, so a failure
        // that arrives while locked is there to read after the unlock.
        if (self && sameSession()) {
            input_->setError(true);
            showProfileError(error_, context_.state.t().error(failure));
        }
    }
    if (self) setSaving(false);
}

} // namespace kavo
