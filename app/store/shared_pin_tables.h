// The tables behind shared pins, created with the rest of the account database.
#pragma once

#include <QCoro/QCoroTask>

namespace kavo::store {

class SqlExecutor;

// Creates, each only when missing, shared_pin_versions and shared_pin_cleanup.
QCoro::Task<void> createSharedPinTables(SqlExecutor& db);

} // namespace kavo::store
