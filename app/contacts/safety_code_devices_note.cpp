// The computers note of a safety code.
#include "contacts/safety_code_devices_note.h"

#include "session/app_state.h"
#include "session/contact_key_pins.h"
#include "session/contact_names.h"
#include "texts/neighbour_texts.h"
#include "verad/verad_theme_scope.h"
#include "verad/verad_text_color.h"

#include <QLabel>
#include <QVBoxLayout>

namespace kavo {
namespace {

// Builds the note once, in the constructor: the number of computers read from the pins decides
// between an empty widget without height and a block of one or two wrapped lines. The number is
// kept, so that showsComputers() agrees with what was drawn. Nothing here follows later changes,
// so a new count, name, language or theme needs a new note, which the safety code dialogs make
// when they rebuild their content.
QLabel* noteLine(const QString& text, QRgb color, int weight, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    QFont font = label->font();
    font.setPixelSize(13);
    font.setWeight(QFont::Weight(weight));
    label->setFont(font);
    veradSetTextColor(label, color);
    return label;
}

} // namespace

SafetyCodeDevicesNote::SafetyCodeDevicesNote(const AppState& state, const ContactKeyPins& pins,
                                             const Contact& contact, QWidget* parent)
    : QWidget(parent), computers_(pins.safetyCodeComputers(contact.id))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (computers_ <= 0) {
        // The empty note still sits in its owner's layout, so its height is fixed at zero to take
        // no room there.
        setFixedHeight(0);
        return;
    }
    const VeradAppTheme& theme = VeradThemeScope::of(parent ? static_cast<QObject*>(parent) : this);
    const AppLanguage language = state.config().language();
    auto* note = new QWidget(this);
    note->setObjectName(QStringLiteral("safety-code-devices"));
    auto* lines = new QVBoxLayout(note);
    lines->setContentsMargins(0, 12, 0, 0);
    lines->setSpacing(8);
    QString computers = linkedDeviceText(language, QStringLiteral("safetyCodeComputers"));
    computers.replace(QStringLiteral("{count}"), QString::number(computers_));
    lines->addWidget(noteLine(computers, theme.tokens.inkMuted, 400, note));
    // Reached only with at least one computer, so an outdated peer alone never brings up the
    // warning.
    if (pins.safetyCodePeerOutdated(contact.id)) {
        QString outdated = linkedDeviceText(language, QStringLiteral("safetyCodePeerOutdated"));
        outdated.replace(QStringLiteral("{name}"), displayContactName(state, contact));
        QLabel* warning = noteLine(outdated, theme.tokens.danger, 600, note);
        warning->setObjectName(QStringLiteral("safety-code-peer-outdated"));
        lines->addWidget(warning);
    }
    column->addWidget(note);
}

} // namespace kavo
