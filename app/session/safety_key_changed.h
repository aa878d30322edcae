// The error that carries a contact's unconfirmed key change from the send path to the key-change review.
#pragma once

#include "base/errors.h"
#include "model/contact.h"

#include <QString>

namespace kavo {

class SafetyKeyChangedException final : public KavoError {
public:
    SafetyKeyChangedException(Contact contact, QString previousKey, QString newKey)
        : KavoError("Safety key changed"), contact_(std::move(contact)), previousKey_(std::move(previousKey)),
          newKey_(std::move(newKey))
    {
    }

    // The interface texts know it by this name.
    [[nodiscard]] const char* typeName() const noexcept override { return "SafetyKeyChangedException"; }
    [[nodiscard]] const Contact& contact() const { return contact_; }
    // The pinned key.
    [[nodiscard]] const QString& previousKey() const { return previousKey_; }
    [[nodiscard]] const QString& newKey() const { return newKey_; }

private:
    Contact contact_;
    QString previousKey_;
    QString newKey_;
};

} // namespace kavo
