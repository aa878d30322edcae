// Where one program keeps its files: documents, temporary and application-support folders.
#pragma once

#include <QString>

namespace kavo {

// Each folder is created on first use. Made without a root the paths come from the platform; a program made
// with a root of its own (a test's) keeps all three below it. A value: each program holds its own.
class StandardFolders final {
public:
    // The platform's folders.
    StandardFolders() = default;
    // The three folders at root/"documents", root/"temporary" and root/"application_support".
    explicit StandardFolders(const QString& root);

    // The user's documents folder (the account databases and media folders live here).
    [[nodiscard]] QString documents() const;
    // The temporary folder (caches and voice drafts).
    [[nodiscard]] QString temporary() const;
    // The program's private application-support folder (preferences, secure store, logs).
    [[nodiscard]] QString applicationSupport() const;

    // The root the three folders are below; empty for the platform's.
    [[nodiscard]] const QString& root() const { return root_; }

private:
    QString root_;
};

} // namespace kavo
