// The interface texts of the session, account, lock, contact and settings screens in one language.
#pragma once

#include "texts/app_language.h"

#include <QString>

#include <exception>

namespace kavo {

class LocalText final {
public:
    explicit LocalText(AppLanguage language) : language_(language) {}

    [[nodiscard]] AppLanguage language() const { return language_; }

    // The text of a key in this language; a key in no table is returned as it is. Never fails.
    [[nodiscard]] QString call(const QString& key) const;

    // The sentence a user sees for any failure that reaches the interface. Never fails.
    [[nodiscard]] QString error(const std::exception& failure) const;
    [[nodiscard]] QString error(const std::exception_ptr& failure) const;
    // As error(), but a failure without a reason of its own reads as `whatFailed` (the screen knows what
    // it tried) instead of the generic "Something went wrong". Never fails.
    [[nodiscard]] QString error(const std::exception_ptr& failure, const QString& whatFailed) const;

private:
    [[nodiscard]] QString detailText(const QString& detail) const;

    AppLanguage language_;
};

} // namespace kavo
