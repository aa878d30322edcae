// A LocalStore over a temporary folder, with helpers that read a database file directly.
#pragma once

#include "platform/folders.h"
#include "store/local_store.h"
#include "store/sqlite_database.h"
#include "tests/support/run_sync.h"
#include "tests/support/temp_folder.h"
#include "tests/support/virtual_clock.h"

#include <QDir>

#include <map>
#include <set>

namespace kavo::store::test {

class StoreTest : public kavo::test::TempFolderTest {
protected:
    // The standard folders of the stores this test makes, below its own folder.
    [[nodiscard]] StandardFolders folders() const { return StandardFolders(folder()); }
    // What a store of this test is made with: its folders and nothing else.
    [[nodiscard]] LocalStore::Services storeServices() const
    {
        LocalStore::Services services;
        services.folders = folders();
        return services;
    }

    [[nodiscard]] QString documentsFile(const QString& name) const { return QDir(folders().documents()).filePath(name); }

    // Runs raw statements on a file outside the store (for fixtures of older versions).
    static void writeRaw(const QString& path, const QStringList& statements, int version)
    {
        SqliteDatabase::OpenOptions options; // version 0: no steps
        auto db = runSync(SqliteDatabase::open(path, options));
        for (const auto& s : statements) runSync(db->execute(s));
        runSync(db->execute(QStringLiteral("PRAGMA user_version = %1").arg(version)));
        runSync(db->close());
    }

    static SqlRows readRaw(const QString& path, const QString& sql)
    {
        SqliteDatabase::OpenOptions options;
        auto db = runSync(SqliteDatabase::open(path, options));
        auto rows = runSync(db->query(sql));
        runSync(db->close());
        return rows;
    }

    // Table name → set of "name type notnull default pk" descriptions; and the index names.
    static std::map<QString, std::set<QString>> describe(SqlExecutor& db)
    {
        std::map<QString, std::set<QString>> out;
        const auto tables = runSync(db.query(QStringLiteral(
            "SELECT name, type FROM sqlite_master WHERE type IN ('table', 'index') AND name NOT LIKE 'sqlite_%'")));
        for (const auto& t : tables) {
            const QString name = *t.text(u"name");
            if (t.text(u"type") == QStringLiteral("index")) {
                out[QStringLiteral("#indexes")].insert(name);
                continue;
            }
            auto& columns = out[name];
            for (const auto& c : runSync(db.query(QStringLiteral("PRAGMA table_info(%1)").arg(name)))) {
                const auto& d = c.value(u"dflt_value");
                columns.insert(QStringLiteral("%1 %2 %3 %4 %5")
                                   .arg(*c.text(u"name"), *c.text(u"type"))
                                   .arg(*c.integer(u"notnull"))
                                   .arg(std::holds_alternative<QString>(d) ? std::get<QString>(d) : QStringLiteral("-"))
                                   .arg(*c.integer(u"pk")));
            }
        }
        return out;
    }

    kavo::test::VirtualClock clock_;
};

} // namespace kavo::store::test
