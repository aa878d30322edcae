// Stored contacts, their pinned keys, retired keys and key warnings (trust on first use).
#include "store/contact_repository.h"

#include "base/clock.h"
#include "base/json.h"
#include "model/profile_fields.h"
#include "store/sqlite_database.h"
#include "store/account_transaction.h"
#include "store/stale_store_work.h"
#include "store/store_handle.h"

#include <QHash>
#include <QSet>

namespace kavo::store {
namespace {

// Keeps contacts in step with their pinned keys: the first key seen for a user becomes the pin,
// and a later differing key is stored as a warning instead of replacing it. replaceContacts raises
// and settles warnings, loadKeyWarnings reports them, and trustContactPublicKey moves the pin to a
// warned key and retires the old one into the history that isRetiredContactKey reads. Methods open
// the database for the current account and give an empty result or do nothing when there is none.
// Because the account can change at a suspension, its guard is checked again after reads, and
// multi-step changes run inside an account transaction.
constexpr int kRemovedContactsPerStatement = 200;
// Limit per user, applied by trustContactPublicKey: with eight keys already in the history,
// retiring a ninth drops the one with the oldest retired_at.
constexpr int kRetiredKeysKept = 8;

QString nowText(const Clock& clock) { return clock.now().toIso(); }

// The pin, or none when there is no row or it is empty.
QCoro::Task<std::optional<QString>> pinnedKeyIn(SqlExecutor& db, QString userId)
{
    const SqlParams args{userId};
    const auto rows = co_await db.query(QStringLiteral("SELECT public_key FROM pinned_keys WHERE user_id = ? LIMIT 1"), args);
    if (rows.empty()) co_return std::nullopt;
    auto key = rows.front().text(u"public_key");
    if (!key || key->isEmpty()) co_return std::nullopt;
    co_return key;
}

// Text of spaces alone counts as absent: "  " gives none, " a " gives "a".
std::optional<QString> trimmedOrNone(const std::optional<QString>& text)
{
    if (!text) return std::nullopt;
    QString trimmed = text->trimmed();
    if (trimmed.isEmpty()) return std::nullopt;
    return trimmed;
}

// NULL columns become empty strings, except the display name and avatar image, which stay
// optional. Preset and signature go through the profile field readers as Json, with NULL passed as
// a Json null, so stored values meet the same normalization as any other input to those readers.
Contact contactFromRow(const SqlRow& row)
{
    Contact contact;
    contact.id = row.text(u"id").value_or(QString());
    contact.username = row.text(u"username").value_or(QString());
    contact.displayName = row.text(u"display_name");
    contact.publicKey = row.text(u"public_key").value_or(QString());
    const auto preset = row.integer(u"avatar_preset");
    contact.avatarPreset = normalizeAvatarPreset(preset ? Json(*preset) : Json(nullptr));
    contact.avatarImage = trimmedOrNone(row.text(u"avatar_image"));
    contact.note = row.text(u"contact_note").value_or(QString()).trimmed();
    const auto signature = row.text(u"profile_signature");
    contact.profileSignature = readProfileSignature(signature ? Json(*signature) : Json(nullptr));
    return contact;
}

// The eight stored columns of a contact row, in table order.
SqlColumns contactColumns(const Contact& contact, const QString& publicKey, const QString& note)
{
    // Key and note are parameters because replaceContacts may choose the pin and the stored note
    // over the contact's own values. The same list serves for comparing and for writing, so a
    // column added here takes part in both. INSERT OR REPLACE rewrites the whole row, so a column
    // left out would fall back to its default.
    return {{QStringLiteral("id"), contact.id},
            {QStringLiteral("username"), contact.username},
            {QStringLiteral("display_name"), sqlOptionalText(contact.displayName)},
            {QStringLiteral("public_key"), publicKey},
            {QStringLiteral("avatar_preset"), sqlInt(contact.avatarPreset)},
            {QStringLiteral("avatar_image"), sqlOptionalText(contact.avatarImage)},
            {QStringLiteral("contact_note"), note},
            {QStringLiteral("profile_signature"), contact.profileSignature}};
}

// Looks only at the listed columns, matched by name. This lets replaceContacts leave unchanged
// rows alone.
bool sameColumns(const SqlColumns& columns, const SqlRow& row)
{
    for (const auto& [name, value] : columns)
        if (!(row.value(name) == value)) return false;
    return true;
}

// Names and parameters are gathered in one pass, so the n-th placeholder belongs to the n-th name.
// Table and column names become part of the SQL text, while values are bound.
SqlStatement insertOrReplace(const QString& table, const SqlColumns& columns)
{
    QStringList names;
    SqlStatement statement;
    for (const auto& [name, value] : columns) {
        names << name;
        statement.params.push_back(value);
    }
    statement.sql = QStringLiteral("INSERT OR REPLACE INTO %1 (%2) VALUES (%3)")
                        .arg(table, names.join(QStringLiteral(", ")), StoreHandle::placeholders(names.size()));
    return statement;
}

} // namespace

QCoro::Task<std::vector<Contact>> ContactRepository::loadContacts()
{
    std::vector<Contact> contacts;
    const AccountDatabase open = co_await handle_.openForAccount();
    if (!open) co_return contacts;
    SqlRows rows;
    try {
        // NULLIF turns an empty note into NULL so that COALESCE falls through to the username: a
        // contact "zed" with the note "Bob" sorts under Bob, without a note under zed. NOCASE
        // folds ASCII letters only.
        rows = co_await open.db->query(QStringLiteral(
            "SELECT * FROM contacts ORDER BY COALESCE(NULLIF(contact_note, ''), username) COLLATE NOCASE"));
    } catch (const KavoError&) {
        // A failure after the account was left only reflects that change and ends as an empty
        // list; with the account still current it is a real error and goes to the caller.
        if (!open.account.current()) co_return contacts;
        throw;
    }
    // Rows that arrive after a switch belong to the former account and must not be shown in the
    // new one.
    if (!open.account.current()) co_return contacts;
    for (const auto& row : rows) contacts.push_back(contactFromRow(row));
    co_return contacts;
}

// Makes the contacts table match the given list, so an empty list removes every contact. It reads
// three tables, works out the differences in memory and writes them as one batch. Pins of removed
// contacts are left in place, so someone who comes back is still measured against the earlier key.
QCoro::Task<void> ContactRepository::replaceContacts(std::vector<Contact> contacts)
{
    const AccountDatabase open = co_await handle_.openForAccount();
    if (!open) co_return;
    const QString now = nowText(handle_.clock());
    // The closure stays in a local until the transaction has been awaited: a coroutine lambda
    // reaches its captures through the closure object, and these captures refer to locals of this
    // coroutine.
    std::function<QCoro::Task<void>(SqlExecutor&)> body = [&](SqlExecutor& tx) -> QCoro::Task<void> {
        const auto storedRows = co_await tx.query(QStringLiteral("SELECT * FROM contacts"));
        throwIfStale(open.account);
        const auto pinRows = co_await tx.query(QStringLiteral("SELECT user_id, public_key FROM pinned_keys"));
        throwIfStale(open.account);
        const auto warningRows = co_await tx.query(QStringLiteral("SELECT user_id, previous_key, new_key FROM key_warnings"));
        throwIfStale(open.account);

        // Holds pointers into storedRows, which is const and outlives the map, so they stay valid
        // through the loops below.
        QHash<QString, const SqlRow*> stored;
        for (const auto& row : storedRows) stored.insert(row.text(u"id").value_or(QString()), &row);
        QHash<QString, QString> pins;
        for (const auto& row : pinRows) pins.insert(*row.text(u"user_id"), row.text(u"public_key").value_or(QString()));
        QHash<QString, std::pair<QString, QString>> warnings;
        for (const auto& row : warningRows)
            warnings.insert(*row.text(u"user_id"), {*row.text(u"previous_key"), *row.text(u"new_key")});

        QSet<QString> listed;
        for (const auto& contact : contacts) listed.insert(contact.id);
        QStringList removed;
        for (const auto& row : storedRows) {
            const QString id = row.text(u"id").value_or(QString());
            if (!listed.contains(id)) removed << id;
        }

        std::vector<SqlStatement> batch;
        // Slices bound the number of parameters in one statement, which SQLite limits: 450 removed
        // contacts give deletes of 200, 200 and 50 ids.
        for (qsizetype start = 0; start < removed.size(); start += kRemovedContactsPerStatement) {
            const QStringList chunk = removed.mid(start, kRemovedContactsPerStatement);
            batch.push_back({QStringLiteral("DELETE FROM contacts WHERE id IN (%1)")
                                 .arg(StoreHandle::placeholders(chunk.size())),
                             SqlParams(chunk.begin(), chunk.end())});
            // Only ids known to have a warning are named, so a slice without warnings adds no
            // second statement.
            QStringList warned;
            for (const auto& id : chunk)
                if (warnings.contains(id)) warned << id;
            if (!warned.isEmpty())
                batch.push_back({QStringLiteral("DELETE FROM key_warnings WHERE user_id IN (%1)")
                                     .arg(StoreHandle::placeholders(warned.size())),
                                 SqlParams(warned.begin(), warned.end())});
        }

        for (const auto& contact : contacts) {
            const SqlRow* row = stored.value(contact.id, nullptr);
            QString pin = pins.value(contact.id);
            const QString& shown = contact.publicKey;
            // Without a pin, the key already in the contact row outranks the one now shown. With A
            // stored and B shown, A is pinned and the check below then warns about B; a new
            // contact showing B simply gets B pinned. If both are empty, no pin is written.
            if (pin.isEmpty()) {
                const QString storedKey = row ? row->text(u"public_key").value_or(QString()) : QString();
                const QString candidate = !storedKey.isEmpty() ? storedKey : shown;
                if (!candidate.isEmpty())
                    batch.push_back(insertOrReplace(QStringLiteral("pinned_keys"),
                                                    {{QStringLiteral("user_id"), contact.id},
                                                     {QStringLiteral("public_key"), candidate},
                                                     {QStringLiteral("pinned_at"), now}}));
                // The checks below must see the pin that this batch is about to write, not the
                // empty one that was read.
                pin = candidate;
            }
            const auto warning = warnings.find(contact.id);
            if (!shown.isEmpty() && shown != pin) {
                // A warning is rewritten only when its pair of keys changed, so created_at keeps
                // its time across repeated lists. With pin A and a warning for B, showing B again
                // writes nothing, while showing C replaces the warning with A and C.
                if (warning == warnings.end() || warning->first != pin || warning->second != shown)
                    batch.push_back(insertOrReplace(QStringLiteral("key_warnings"),
                                                    {{QStringLiteral("user_id"), contact.id},
                                                     {QStringLiteral("previous_key"), pin},
                                                     {QStringLiteral("new_key"), shown},
                                                     {QStringLiteral("created_at"), now}}));
            }
            // The contact shows the pinned key again, so the warning has no subject any more. An
            // empty shown key proves nothing and leaves the warning standing.
            if (!shown.isEmpty() && shown == pin && warning != warnings.end())
                batch.push_back({QStringLiteral("DELETE FROM key_warnings WHERE user_id = ?"), {contact.id}});
            // A stored note wins over the incoming one, even when it is empty, so a note cleared
            // through updateContactNote stays cleared. The incoming note counts only for a new row
            // or a NULL column.
            const auto storedNote = row ? row->text(u"contact_note") : std::nullopt;
            const QString note = (storedNote ? *storedNote : contact.note).trimmed();
            // The row receives the pin rather than the shown key, so a changed key does not reach
            // loadContacts until it has been trusted.
            const SqlColumns columns = contactColumns(contact, pin.isEmpty() ? shown : pin, note);
            if (!row || !sameColumns(columns, *row)) batch.push_back(insertOrReplace(QStringLiteral("contacts"), columns));
        }
        if (batch.empty()) co_return;
        co_await tx.batch(std::move(batch));
        throwIfStale(open.account);
    };
    auto work = accountTransaction<void>(open.db, body, open.account);
    co_await std::move(work);
}

// Answers from the pin, not from the contact row, and so also for a removed contact whose pin
// remains. None can mean no open account, no pin or an empty one.
QCoro::Task<std::optional<QString>> ContactRepository::loadContactPublicKey(QString userId)
{
    const AccountDatabase open = co_await handle_.openForAccount();
    if (!open) co_return std::nullopt;
    std::optional<QString> key;
    try {
        key = co_await pinnedKeyIn(*open.db, userId);
    } catch (const KavoError&) {
        if (!open.account.current()) co_return std::nullopt;
        throw;
    }
    if (!open.account.current()) co_return std::nullopt;
    co_return key;
}

// Stores a warning only if previousKey is still the pin, checked in the transaction that writes
// it. The result tells whether a warning was written.
QCoro::Task<bool> ContactRepository::recordKeyWarning(QString userId, QString newKey, QString previousKey)
{
    if (newKey == previousKey) co_return false;
    const AccountDatabase open = co_await handle_.openForAccount();
    if (!open) co_return false;
    const QString now = nowText(handle_.clock());
    std::function<QCoro::Task<bool>(SqlExecutor&)> body = [&](SqlExecutor& tx) -> QCoro::Task<bool> {
        const auto pin = co_await pinnedKeyIn(tx, userId);
        throwIfStale(open.account);
        // The pin is optional, so a user without one matches no previousKey, not even an empty
        // string. If the pin moved from A to B since the caller read it, a warning based on A is
        // dropped here.
        if (pin != previousKey) co_return false;
        const SqlColumns row{{QStringLiteral("user_id"), userId}, {QStringLiteral("previous_key"), previousKey},
                             {QStringLiteral("new_key"), newKey}, {QStringLiteral("created_at"), now}};
        // Replace lets the newest warning take the place of a conflicting row, and created_at
        // starts anew even for the same pair of keys, unlike in replaceContacts.
        co_await tx.insert(QStringLiteral("key_warnings"), row, ConflictAlgorithm::Replace);
        throwIfStale(open.account);
        co_return true;
    };
    auto work = accountTransaction<bool>(open.db, body, open.account);
    const bool written = co_await std::move(work);
    co_return written;
}

// Knows just the keys that trustContactPublicKey has kept in the history; one pruned from there
// answers false, as does a missing or departed account.
QCoro::Task<bool> ContactRepository::isRetiredContactKey(QString userId, QString key)
{
    const AccountDatabase open = co_await handle_.openForAccount();
    if (!open) co_return false;
    SqlRows rows;
    try {
        const SqlParams args{userId, key};
        rows = co_await open.db->query(
            QStringLiteral("SELECT user_id FROM pinned_key_history WHERE user_id = ? AND public_key = ? LIMIT 1"), args);
    } catch (const KavoError&) {
        if (!open.account.current()) co_return false;
        throw;
    }
    co_return open.account.current() && !rows.empty();
}

// Removes the warning but leaves the pin as it is, so replaceContacts raises it again if the
// contact still shows a differing key.
QCoro::Task<void> ContactRepository::clearKeyWarning(QString userId)
{
    const AccountDatabase open = co_await handle_.openForAccount();
    if (!open) co_return;
    try {
        const SqlParams args{userId};
        co_await open.db->remove(QStringLiteral("key_warnings"), QStringLiteral("user_id = ?"), args);
    } catch (const KavoError&) {
        if (!open.account.current()) co_return;
        throw;
    }
}

QCoro::Task<std::map<QString, KeyWarning>> ContactRepository::loadKeyWarnings()
{
    std::map<QString, KeyWarning> warnings;
    const AccountDatabase open = co_await handle_.openForAccount();
    if (!open) co_return warnings;
    SqlRows rows;
    try {
        // The inner joins drop warnings whose user has no contact row or no pin. The key to
        // compare with comes from the current pin, not from the previous_key noted in the warning.
        rows = co_await open.db->query(QStringLiteral(
            "SELECT w.user_id, w.new_key, p.public_key FROM key_warnings w JOIN contacts c ON c.id = w.user_id "
            "JOIN pinned_keys p ON p.user_id = w.user_id"));
    } catch (const KavoError&) {
        if (!open.account.current()) co_return warnings;
        throw;
    }
    if (!open.account.current()) co_return warnings;
    for (const auto& row : rows) {
        const QString next = row.text(u"new_key").value_or(QString());
        const QString pinned = row.text(u"public_key").value_or(QString());
        if (pinned.isEmpty() || next == pinned) continue; // an empty pin is no pin
        warnings[*row.text(u"user_id")] = KeyWarning{next, pinned};
    }
    co_return warnings;
}

// Moves the pin only if previousKey is still pinned and the stored warning names exactly newKey.
// With pin A and a warning for B, trusting B leaves B pinned, A retired, B in the contact row and
// no warning. If the warning names C by then, nothing is written and the result is false.
QCoro::Task<bool> ContactRepository::trustContactPublicKey(QString userId, QString previousKey, QString newKey)
{
    if (newKey.isEmpty() || newKey == previousKey) co_return false;
    const AccountDatabase open = co_await handle_.openForAccount();
    if (!open) co_return false;
    std::function<QCoro::Task<bool>(SqlExecutor&)> body = [&](SqlExecutor& tx) -> QCoro::Task<bool> {
        const auto pin = co_await pinnedKeyIn(tx, userId);
        throwIfStale(open.account);
        if (pin != previousKey) co_return false;
        const SqlParams user{userId};
        const auto warned = co_await tx.query(QStringLiteral("SELECT new_key FROM key_warnings WHERE user_id = ? LIMIT 1"), user);
        throwIfStale(open.account);
        if (warned.empty() || warned.front().text(u"new_key") != newKey) co_return false;
        const QString now = nowText(handle_.clock());
        std::vector<SqlStatement> writes;
        writes.push_back(insertOrReplace(QStringLiteral("pinned_keys"), {{QStringLiteral("user_id"), userId},
                                                                          {QStringLiteral("public_key"), newKey},
                                                                          {QStringLiteral("pinned_at"), now}}));
        writes.push_back(insertOrReplace(QStringLiteral("pinned_key_history"), {{QStringLiteral("user_id"), userId},
                                                                                 {QStringLiteral("public_key"), previousKey},
                                                                                 {QStringLiteral("retired_at"), now}}));
        // A key in use again must not count as retired: after going from A to B and back to A, the
        // history holds B alone. Running this before the pruning also keeps the new pin from
        // taking one of the eight places.
        writes.push_back({QStringLiteral("DELETE FROM pinned_key_history WHERE user_id = ? AND public_key = ?"), {userId, newKey}});
        // Prunes after the insert above, so the key just retired is counted. Equal retired_at
        // values are ordered by rowid, higher first. The user id is bound twice, for the outer
        // delete and for the subquery.
        writes.push_back({QStringLiteral("DELETE FROM pinned_key_history WHERE user_id = ? AND public_key NOT IN "
                                         "(SELECT public_key FROM pinned_key_history WHERE user_id = ? "
                                         "ORDER BY retired_at DESC, rowid DESC LIMIT %1)").arg(kRetiredKeysKept),
                          {userId, userId}});
        // Keeps the contact row equal to the pin, since loadContacts reads the key from there.
        // Without a contact row this changes nothing.
        writes.push_back({QStringLiteral("UPDATE contacts SET public_key = ? WHERE id = ?"), {newKey, userId}});
        writes.push_back({QStringLiteral("DELETE FROM key_warnings WHERE user_id = ?"), {userId}});
        co_await tx.batch(std::move(writes));
        throwIfStale(open.account);
        co_return true;
    };
    auto work = accountTransaction<bool>(open.db, body, open.account);
    const bool trusted = co_await std::move(work);
    co_return trusted;
}

// Stores the note trimmed, the form in which replaceContacts compares it. An unknown id changes no
// row and raises no error.
QCoro::Task<void> ContactRepository::updateContactNote(QString contactId, QString note)
{
    const AccountDatabase open = co_await handle_.openForAccount();
    if (!open) co_return;
    try {
        const SqlParams args{note.trimmed(), contactId};
        co_await open.db->rawUpdate(QStringLiteral("UPDATE contacts SET contact_note = ? WHERE id = ?"), args);
    } catch (const KavoError&) {
        if (!open.account.current()) co_return;
        throw;
    }
}

} // namespace kavo::store
