// The names of the session's entries in the secure store, shared by every file that reads or writes them.
#pragma once

#include <QString>

namespace kavo::secure_keys {

inline const QString token = QStringLiteral("token");
inline const QString cachedUser = QStringLiteral("cached_user");
inline const QString linkedDeviceSession = QStringLiteral("linked_device_session");
inline const QString legacyDatabaseOwner = QStringLiteral("local_database_legacy_owner");
inline const QString appLockPasswordHash = QStringLiteral("app_lock_password_hash");

} // namespace kavo::secure_keys
