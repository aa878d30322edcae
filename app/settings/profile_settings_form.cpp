/*
 * Shows the profile section as cards and runs the in-place editing of the display name. The name
 * has two forms in one group, a row and an open card; refresh() picks between them from editing_
 * and refills the rows from the session. startEditing() opens the card, save() checks the text,
 * sends it and closes the card when the call returns true, and cancelEditing() closes it unsent.
 * While a request runs, saving_ locks out a second save and a cancel. The other cards open their
 * pages through push().
 */
#include "settings/profile_settings_form.h"

#include "base/async.h"
#include "base/errors.h"
#include "home/v2_state_page.h"
#include "model/profile_fields.h"
#include "profile/profile_avatar_button.h"
#include "profile/profile_avatar_picker.h"
#include "profile/profile_texts.h"
#include "session/profile_settings.h"
#include "settings/padded_scroll.h"
#include "settings/personal_details_editor.h"
#include "settings/preference_entry_card.h"
#include "settings/profile_form_parts.h"
#include "settings/profile_signature_editor.h"
#include "settings/settings_page_push.h"
#include "settings/verad_settings_group.h"
#include "settings/verad_settings_icon.h"
#include "settings/verad_settings_list.h"
#include "settings/verad_settings_paragraph.h"
#include "settings/verad_settings_row.h"
#include "settings/verad_settings_styles.h"
#include "texts/local_text.h"
#include "verad/kavo_feedback.h"
#include "verad/primary_action.h"
#include "verad/verad_buttons.h"
#include "verad/verad_navigator.h"
#include "verad/verad_text_field.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace kavo {

namespace {

QString userName(const AppState& state) { return state.session().user ? state.session().user->name() : QString(); }

// Opens a page on the navigator found for the calling widget. The page gets a context made for
// that navigator, not the caller's own, and make is a plain function pointer, so a lambda passed
// here cannot capture anything.
void push(QWidget* from, const ScreenContext& context, QWidget* (*make)(const ScreenContext&), const QString& route)
{
    if (QWidget* focus = QApplication::focusWidget()) focus->clearFocus();
    VeradNavigator& navigator = settingsNavigatorOf(from, context);
    fireAndForget(navigator.pushPage(make(settingsContextOn(navigator, context)), route), "a profile page");
}

} // namespace

ProfileSettingsForm::ProfileSettingsForm(const ScreenContext& context, QWidget* parent) : QWidget(parent), context_(context)
{
    setObjectName(QStringLiteral("profile-settings-form"));
    const AppState& state = context_.state;

    auto* avatar = new ProfileAvatarButton(context_, 52, false);
    PreferenceEntryCard avatarCard{QStringLiteral("account_circle_outlined"), state.t().call(QStringLiteral("chooseAvatarPhoto")),
                                   std::nullopt, avatar, [this] { pushAvatarChooser(); }, false,
                                   QStringLiteral("profile-avatar-card")};

    const QString displayName = state.t().call(QStringLiteral("displayName"));
    PreferenceEntryCard nameCard{QStringLiteral("badge_outlined"), displayName, userName(state), nullptr,
                                 [this] { startEditing(); }, false, QStringLiteral("profile-name-card")};
    // Kept as a member because refresh() rewrites its detail and swaps it with nameCard_.
    nameRow_ = nameCard.build();

    // The open name card: a header with the cancel button, the field, the rule or failure, and confirm.
    nameCard_ = new QWidget;
    auto* column = new QVBoxLayout(nameCard_);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);
    auto* header = new QHBoxLayout;
    header->setSpacing(12);
    header->addWidget(new VeradSettingsIcon(VeradGlyph::person, VeradSettingsTone::accent, 36));
    header->addWidget(new VeradSettingsParagraph(displayName, 0, [](const QObject* c) { return veradSettingsTitleStyle(c); }), 1,
                      Qt::AlignVCenter);
    auto* cancel = new VeradCircleButton(VeradGlyph::close, state.t().call(QStringLiteral("cancel")), VeradCircleButton::Kind::quiet);
    cancel->setObjectName(QStringLiteral("cancel-profile-display-name"));
    cancel->setToolTip(state.t().call(QStringLiteral("cancel")));
    connect(cancel, &QAbstractButton::clicked, this, [this] { cancelEditing(); });
    cancel_ = cancel;
    header->addWidget(cancel);
    column->addLayout(header);
    name_ = new VeradTextField(displayName);
    name_->setObjectName(QStringLiteral("profile-display-name"));
    name_->setAccessibleName(displayName);
    connect(name_, &QLineEdit::returnPressed, this, [this] { fireAndForget(save(), "the display name save"); });
    column->addWidget(name_);
    rule_ = profileErrorLine(QStringLiteral("profile-display-name-rule"));
    error_ = profileErrorLine(QStringLiteral("profile-save-error"));
    column->addWidget(rule_);
    column->addWidget(error_);
    saveName_ = profileConfirmButton(state, QStringLiteral("save-profile-display-name"));
    connect(saveName_, &QPushButton::clicked, this, [this] { fireAndForget(save(), "the display name save"); });
    column->addWidget(saveName_);
    nameCard_->hide();

    PreferenceEntryCard detailsCard{QStringLiteral("person_outline"), profileDetailText(state, QStringLiteral("title")),
                                    std::nullopt, nullptr,
                                    [this] {
                                        // The return type is spelled out because the lambda must
                                        // convert to push()'s function pointer; a deduced
                                        // PersonalDetailsEditor* would not match it.
                                        push(this, context_, [](const ScreenContext& c) -> QWidget* { return new PersonalDetailsEditor(c); },
                                             QStringLiteral("kavos-profile-details"));
                                    },
                                    false, QStringLiteral("profile-personal-details")};
    PreferenceEntryCard signatureCard{QStringLiteral("edit_note_outlined"), profileSignatureText(state, QStringLiteral("title")),
                                      std::nullopt, nullptr,
                                      [this] {
                                          push(this, context_, [](const ScreenContext& c) -> QWidget* { return new ProfileSignatureEditor(c); },
                                               QStringLiteral("kavos-profile-signature"));
                                      },
                                      false, QStringLiteral("profile-signature-card")};
    signatureRow_ = signatureCard.build();

    auto* list = new VeradSettingsList(
        context_.clock,
        {new VeradSettingsGroup({avatarCard.build()}), new VeradSettingsGroup({nameRow_, nameCard_, detailsCard.build(), signatureRow_})},
        nullptr, 16, 20);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(list);
    // refresh() rereads the name and the signature from the session but leaves name_ alone, so a
    // state change during editing does not overwrite what is being typed.
    context_.state.whenChanged(StateSlice::session | StateSlice::profile, this, [this] { refresh(); });
    refresh();
}

// Derives the two rows and the open or closed form from the session and editing_, so code that
// changes editing_ must call it afterwards.
void ProfileSettingsForm::refresh()
{
    const AppState& state = context_.state;
    nameRow_->setDetail(userName(state));
    const QString signature = state.session().user ? state.session().user->profileSignature : QString();
    signatureRow_->setDetail(signature.isEmpty() ? std::nullopt : std::optional<QString>(signature));
    // One of the two forms of the name card shows, and it carries the card's key.
    nameRow_->setVisible(!editing_);
    nameCard_->setVisible(editing_);
    nameRow_->setObjectName(editing_ ? QString() : QStringLiteral("profile-name-card"));
    nameCard_->setObjectName(editing_ ? QStringLiteral("profile-name-card") : QString());
}

void ProfileSettingsForm::startEditing()
{
    // The field is filled afresh at each opening, which also discards text left over from a
    // cancelled edit.
    name_->setText(userName(context_.state));
    name_->setError(false);
    showProfileError(rule_, QString());
    showProfileError(error_, QString());
    editing_ = true;
    refresh();
    // Comes after refresh(), since the field sits in a card that is hidden until then.
    name_->setFocus();
}

void ProfileSettingsForm::cancelEditing()
{
    // The cancel button is disabled during a save, but this method is public too; closing the card
    // now would hide a failure that save() may still report in it.
    if (saving_) return;
    if (QWidget* focus = QApplication::focusWidget()) focus->clearFocus();
    editing_ = false;
    refresh();
    nameRow_->setFocus();
}

// saving_ is what save() and cancelEditing() test; disabling the widgets shows it to the user and
// keeps the field at the text that was sent.
void ProfileSettingsForm::setSaving(bool saving)
{
    saving_ = saving;
    name_->setEnabled(!saving);
    saveName_->setEnabled(!saving);
    cancel_->setEnabled(!saving);
}

QCoro::Task<void> ProfileSettingsForm::save()
{
    if (saving_) co_return;
    const QString text = name_->text();
    if (!validIdentityName(text)) {
        // A broken rule ends here, before setSaving(), so the field stays enabled for correction
        // and nothing is sent.
        name_->setError(true);
        showProfileError(rule_, context_.state.t().call(QStringLiteral("displayNameRule")));
        co_return;
    }
    name_->setError(false);
    showProfileError(rule_, QString());
    // Qt passes the focus on to the next widget when a focused one is disabled, so it is dropped
    // before setSaving(). Focus outside this form is left alone.
    if (QWidget* focus = QApplication::focusWidget(); focus && isAncestorOf(focus)) focus->clearFocus();
    // Set before the await, so that a Return or a click arriving while the request runs finds
    // saving_ true and stops at the top.
    setSaving(true);
    showProfileError(error_, QString());
    // The form can be destroyed while the request runs. After the await its members may be touched
    // only if self still points to it.
    const QPointer<ProfileSettingsForm> self(this);
    ProfileSettings* profile = context_.features().profileSettings;
    try {
        if (!profile) throw StateError("Profile settings are not available");
        QCoro::Task<bool> saving = profile->setProfileDisplayName(text);
        const bool saved = co_await std::move(saving);
        // Only a true result closes the card; after false or an exception it stays open with the
        // typed text.
        if (self && saved) {
            KavoFeedback::success(context_.state.devices());
            editing_ = false;
            refresh();
        }
    } catch (const std::exception& failure) {
        if (self) showProfileError(error_, context_.state.t().error(failure));
    }
    // Reached on success, refusal and failure alike; otherwise the field and the buttons would
    // still be disabled at the next opening.
    if (self) setSaving(false);
}

void ProfileSettingsForm::pushAvatarChooser()
{
    push(this, context_,
         [](const ScreenContext& c) -> QWidget* {
             // The content builder copies c, because c is only a reference and the builder is
             // handed over to the page.
             auto* page = new V2StatePage(c.state, QStringLiteral("chooseAvatarPhoto"),
                                          [c] { return paddedScroll(new ProfileAvatarPicker(c), QMargins(16, 16, 16, 32)); }, true);
             page->setObjectName(QStringLiteral("avatar-chooser"));
             return page;
         },
         QStringLiteral("kavos-profile-avatar"));
}

} // namespace kavo
