// The private note of a contact: a short name of the user's own, kept only on this computer and shown in
// place of the contact's name. The form sits on a bottom sheet or inside another page.
#pragma once

#include "model/contact.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>

class QPushButton;

namespace kavo {

class AppState;
class ContactProgress;
class VeradTextField;

class ContactNoteSheet final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kNoteLimit = 40;

    ContactNoteSheet(AppState& state, Contact contact, bool embedded, QWidget* parent = nullptr);

    // Called once the note is stored: the sheet or the embedding page goes away.
    std::function<void()> onSaved;

    void submit();
    [[nodiscard]] bool saving() const { return saving_; }

private:
    static QCoro::Task<void> runSubmit(QPointer<ContactNoteSheet> self);
    void refresh();

    AppState& state_;
    const Contact contact_;
    const bool embedded_;
    bool saving_ = false;
    VeradTextField* note_;
    QPushButton* save_;
    ContactProgress* progress_;
};

// Opens the form on a bottom sheet over the context and returns at once.
void showContactNoteSheet(QWidget* context, AppState& state, const Contact& contact);

} // namespace kavo
