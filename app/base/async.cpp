// Out-of-line parts of the coroutine helpers.
#include "base/async.h"

#include "base/errors.h"

#include <QDebug>

namespace kavo {

namespace detail {
void logEscapedFailure(const char* what, std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const KavoError& e) {
        qWarning().noquote() << "Unhandled failure in" << what << ":" << QString::fromStdString(e.describe());
    } catch (const std::exception& e) {
        qWarning().noquote() << "Unhandled failure in" << what << ":" << e.what();
    } catch (...) {
        qWarning().noquote() << "Unhandled failure in" << what;
    }
}
} // namespace detail

QCoro::Task<void> whenAll(std::vector<QCoro::Task<void>> tasks)
{
    std::exception_ptr first;
    for (auto& task : tasks) {
        try {
            co_await std::move(task);
        } catch (...) {
            if (!first) first = std::current_exception();
        }
    }
    if (first) std::rethrow_exception(first);
}

} // namespace kavo
