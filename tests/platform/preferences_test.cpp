// The preferences store: typed values across restarts, other types read as absent, corrupt files kept aside.
#include "platform/preferences.h"

#include "base/errors.h"
#include "platform/folders.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kavo {
namespace {

// Uses Preferences on a JSON file in a temporary folder and checks it mostly by opening another
// store on the same path, which stands for a restart. Setters write the file at once, so the new
// store sees a change while the old one is still alive. Where foreign or corrupt content is the
// subject, writeFile puts the bytes in place before the store is built, because the store reads
// them on opening.
class PreferencesTest : public ::testing::Test {
protected:
    [[nodiscard]] QString path() const { return QDir(dir.path()).filePath("preferences.json"); }

    void writeFile(const QByteArray& bytes) const
    {
        // Closed by its destructor on return, so the bytes are on disk before a store opens the
        // file.
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    [[nodiscard]] QByteArray readFile(const QString& name) const
    {
        QFile file(name);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        return file.readAll();
    }

    // Files beside the store that hold a kept-aside corrupt copy.
    [[nodiscard]] QStringList keptAside() const
    {
        return QDir(dir.path()).entryList({"preferences.json.corrupt-*"}, QDir::Files, QDir::Name);
    }

    QTemporaryDir dir;
};

TEST_F(PreferencesTest, ValuesKeepTheirTypesAcrossARestart)
{
    {
        Preferences prefs(path());
        prefs.setString("language", QString::fromUtf8("日本語 \"quoted\""));
        prefs.setBool("push", false);
        // A double holds whole numbers exactly only up to 2^53, so these two limits come back
        // equal only if integers do not pass through one.
        prefs.setInt("largest", std::numeric_limits<std::int64_t>::max());
        prefs.setInt("smallest", std::numeric_limits<std::int64_t>::min());
        // A bare 2 in the file would look like an int, so a whole double has to be written in a
        // form that keeps its type.
        prefs.setDouble("whole", 2.0);
        prefs.setDouble("scale", 1.15);
        // The negative double closest to zero; a text form with too little precision would lose
        // it.
        prefs.setDouble("tiny", -5e-324);
        prefs.setStringList("records", {"3", "0", ""});
        prefs.setStringList("empty", {});
    }
    const Preferences prefs(path());
    EXPECT_EQ(prefs.getString("language"), QString::fromUtf8("日本語 \"quoted\""));
    EXPECT_EQ(prefs.getBool("push"), false);
    EXPECT_EQ(prefs.getInt("largest"), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(prefs.getInt("smallest"), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(prefs.getDouble("whole"), 2.0);
    EXPECT_EQ(prefs.getDouble("scale"), 1.15);
    EXPECT_EQ(prefs.getDouble("tiny"), -5e-324);
    EXPECT_EQ(prefs.getStringList("records"), QStringList({"3", "0", ""}));
    EXPECT_EQ(prefs.getStringList("empty"), QStringList());
    // Keys come back in the order they were stored, not sorted.
    EXPECT_EQ(prefs.keys(), QStringList({"language", "push", "largest", "smallest", "whole", "scale", "tiny",
                                         "records", "empty"}));
    EXPECT_FALSE(prefs.corruptFileKeptAt());
}

TEST_F(PreferencesTest, AValueReadsAsAbsentThroughAGetterOfAnotherType)
{
    Preferences prefs(path());
    // The five values are all forms of 1 or true, so a getter that converted between types would
    // answer for a key that is not its own.
    prefs.setString("string", "1");
    prefs.setBool("bool", true);
    prefs.setInt("int", 1);
    prefs.setDouble("double", 1.0);
    prefs.setStringList("list", {"1"});

    const Preferences reopened(path());
    // The live store and the reopened one are both asked, since a type could be right in memory
    // and yet be lost in the file.
    for (const Preferences* store : {static_cast<const Preferences*>(&prefs), &reopened}) {
        for (const QString key : {"string", "bool", "int", "double", "list"}) {
            SCOPED_TRACE(key.toStdString());
            EXPECT_EQ(store->getString(key).has_value(), key == "string");
            EXPECT_EQ(store->getBool(key).has_value(), key == "bool");
            EXPECT_EQ(store->getInt(key).has_value(), key == "int");
            EXPECT_EQ(store->getDouble(key).has_value(), key == "double");
            EXPECT_EQ(store->getStringList(key).has_value(), key == "list");
        }
    }
}

TEST_F(PreferencesTest, OverwritingAValueChangesItsType)
{
    Preferences prefs(path());
    // 3 and 3.0 compare equal, so only the getter that answers shows which type is stored. The
    // second write replaces the first under the same key.
    prefs.setInt("level", 3);
    prefs.setDouble("level", 3.0);
    const Preferences reopened(path());
    EXPECT_FALSE(reopened.getInt("level"));
    EXPECT_EQ(reopened.getDouble("level"), 3.0);
    EXPECT_EQ(reopened.keys(), QStringList({"level"}));
}

TEST_F(PreferencesTest, ValuesFromTheFileThatFitNoTypeReadAsAbsentAndAreKept)
{
    // 18446744073709551615 is 2^64 - 1, above the int64 maximum of 2^63 - 1, so getInt finds
    // nothing, and getDouble does not offer a rounded value either. -9223372036854775808 is
    // exactly the minimum and still fits. One number among strings makes the whole list unreadable
    // as a string list.
    writeFile(R"({"huge": 18446744073709551615, "neg": -9223372036854775808, "null": null,
                  "mixed": ["a", 1], "object": {"a": 1}, "kept": "yes"})");
    Preferences prefs(path());
    EXPECT_FALSE(prefs.getInt("huge"));
    EXPECT_FALSE(prefs.getDouble("huge"));
    EXPECT_EQ(prefs.getInt("neg"), std::numeric_limits<std::int64_t>::min());
    EXPECT_FALSE(prefs.getStringList("mixed"));
    for (const QString key : {"null", "object"}) {
        EXPECT_TRUE(prefs.contains(key));
        EXPECT_FALSE(prefs.getString(key) || prefs.getBool(key) || prefs.getInt(key) || prefs.getDouble(key)
                     || prefs.getStringList(key));
    }
    // Saving one key writes the file anew, and all six entries must survive that, including those
    // no getter can read.
    prefs.setString("kept", "still");
    const Preferences reopened(path());
    EXPECT_EQ(reopened.keys().size(), 6);
    EXPECT_EQ(reopened.getString("kept"), "still");
}

TEST_F(PreferencesTest, RemoveAndClearAreWrittenThrough)
{
    {
        Preferences prefs(path());
        prefs.setBool("a", true);
        prefs.setBool("b", true);
        prefs.remove("a");
        // Removing an unknown key is no error and leaves the others alone.
        prefs.remove("never stored");
    }
    {
        Preferences prefs(path());
        EXPECT_FALSE(prefs.contains("a"));
        EXPECT_TRUE(prefs.contains("b"));
        prefs.clear();
    }
    const Preferences prefs(path());
    EXPECT_TRUE(prefs.keys().isEmpty());
    // The empty key list alone would also fit a deleted file; clearing keeps the file and empties
    // it of entries.
    EXPECT_TRUE(QFile::exists(path()));
}

TEST_F(PreferencesTest, CorruptFileIsKeptAsideReadsEmptyAndTheStoreKeepsWorking)
{
    // The array and the quoted text are valid JSON, yet they count as corrupt because the top
    // level has to be an object. The last one is an object, but FF and FE do not occur in UTF-8.
    const QByteArray cases[] = {"{\"language\": \"en\"", "", "[1, 2]", "\"text\"", "{\"bad\": \"\xff\xfe\"}"};
    int expectedAside = 0;
    for (const QByteArray& content : cases) {
        SCOPED_TRACE(content.toStdString());
        writeFile(content);
        Preferences prefs(path());
        EXPECT_TRUE(prefs.keys().isEmpty());
        ASSERT_TRUE(prefs.corruptFileKeptAt());
        EXPECT_EQ(readFile(*prefs.corruptFileKeptAt()), content);
        // Each round adds one copy, so a later copy must not take the name of an earlier one.
        EXPECT_EQ(keptAside().size(), ++expectedAside);

        prefs.setString("language", "fr");
        const Preferences reopened(path());
        EXPECT_EQ(reopened.getString("language"), "fr");
        // The write after the corrupt opening left a readable file, so this store had nothing to
        // put aside.
        EXPECT_FALSE(reopened.corruptFileKeptAt());
    }
}

TEST_F(PreferencesTest, NonFiniteDoubleIsRefusedAndChangesNothing)
{
    Preferences prefs(path());
    prefs.setDouble("scale", 1.5);
    // JSON has no number for NaN or the infinities, so they are refused before the value in memory
    // or the file changes; both are checked below.
    for (const double value : {std::nan(""), std::numeric_limits<double>::infinity(),
                               -std::numeric_limits<double>::infinity()}) {
        EXPECT_THROW(prefs.setDouble("scale", value), ArgumentError);
    }
    EXPECT_EQ(prefs.getDouble("scale"), 1.5);
    EXPECT_EQ(Preferences(path()).getDouble("scale"), 1.5);
}

TEST_F(PreferencesTest, FailedWriteIsAStateErrorAndLeavesTheValueUnchanged)
{
    // The store's folder is a plain file, so nothing can be written below it.
    const QString blocker = QDir(dir.path()).filePath("blocker");
    QFile file(blocker);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // Opening a store on a path that cannot exist goes through; the error comes with the first
    // write.
    Preferences prefs(QDir(blocker).filePath("preferences.json"));
    EXPECT_THROW(prefs.setInt("count", 1), StateError);
    // The value that failed to be saved is not kept in memory either, so the store does not show
    // something a restart would lose.
    EXPECT_FALSE(prefs.contains("count"));
}

TEST_F(PreferencesTest, TheFoldersStoreLivesInTheirApplicationSupportFolder)
{
    const StandardFolders folders(dir.path());
    {
        // Built from the folders instead of a path, the store chooses the file name itself.
        Preferences prefs(folders);
        prefs.setBool("games.sound", true);
        EXPECT_EQ(prefs.filePath(), QDir(folders.applicationSupport()).filePath("preferences.json"));
    }
    EXPECT_EQ(Preferences(folders).getBool("games.sound"), true);
}

} // namespace
} // namespace kavo
