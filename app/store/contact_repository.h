// Stored contacts, pinned keys and key warnings (stored_contacts.cpp). Keys are compared as exact texts.
#pragma once

#include "model/contact.h"
#include "store/key_warning.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <map>
#include <optional>
#include <vector>

namespace kavo::store {

class StoreHandle;

class ContactRepository final {
public:
    explicit ContactRepository(StoreHandle& handle) : handle_(handle) {}

    [[nodiscard]] QCoro::Task<std::vector<Contact>> loadContacts();
    // The server's full list; creates missing pins, records key warnings, keeps stored notes.
    QCoro::Task<void> replaceContacts(std::vector<Contact> contacts);
    [[nodiscard]] QCoro::Task<std::optional<QString>> loadContactPublicKey(QString userId);
    [[nodiscard]] QCoro::Task<bool> recordKeyWarning(QString userId, QString newKey, QString previousKey);
    [[nodiscard]] QCoro::Task<bool> isRetiredContactKey(QString userId, QString key);
    QCoro::Task<void> clearKeyWarning(QString userId);
    [[nodiscard]] QCoro::Task<std::map<QString, KeyWarning>> loadKeyWarnings();
    // Only for exactly the warned change; keeps the 8 most recently retired keys.
    [[nodiscard]] QCoro::Task<bool> trustContactPublicKey(QString userId, QString previousKey, QString newKey);
    QCoro::Task<void> updateContactNote(QString contactId, QString note);

private:
    StoreHandle& handle_;
};

} // namespace kavo::store
