/*
 * Drops manual translation requests, then the installed service's translations for the same scope;
 * the request counter keeps its value.
 */
#include "session/translation_slice.h"

namespace kavo {

void TranslationSlice::clear()
{
    manualTranslations.clear();
    if (service) service->clearTranslations();
}

void TranslationSlice::forget(const QStringList& sourceIds)
{
    for (const QString& id : sourceIds) manualTranslations.remove(id);
    if (service) service->forgetTranslations(sourceIds);
}

} // namespace kavo
