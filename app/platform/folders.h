// Where the program keeps its files: documents, temporary and application-support folders.
#pragma once

#include <QString>

namespace kavo {

// Each folder is created on first use. In production the paths come from the platform; a test may point
// all three below one root of its own, and must reset the override when it ends.
class StandardFolders final {
public:
    StandardFolders() = delete;

    // The user's documents folder (the account databases and media folders live here).
    [[nodiscard]] static QString documents();
    // The temporary folder (caches and voice drafts).
    [[nodiscard]] static QString temporary();
    // The program's private application-support folder (preferences, secure store, logs).
    [[nodiscard]] static QString applicationSupport();

    // Puts the three folders at root/"documents", root/"temporary" and root/"application_support".
    static void overrideRoot(const QString& root);
    static void resetOverride();
    [[nodiscard]] static bool isOverridden();
};

} // namespace kavo
