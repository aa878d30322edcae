// JSON form of the personal details.
#include "model/personal_details.h"

#include "base/json.h"
#include "model/profile_fields.h"

namespace kavo {

PersonalDetails PersonalDetails::fromJson(const Json& value)
{
    PersonalDetails details;
    if (!value.is_object()) return details;
    if (const Json* age = jsonMember(value, "age"); age && (age->is_number_integer() || age->is_number_unsigned()))
        details.age = jsonInt64(*age);
    if (const auto gender = jsonString(value.value("gender", Json()));
        gender && (gender->isEmpty() || *gender == u"male" || *gender == u"female" || *gender == u"other"))
        details.gender = *gender;
    details.country = jsonString(value.value("country", Json())).value_or(QString());
    details.city = jsonString(value.value("city", Json())).value_or(QString());
    return details;
}

Json PersonalDetails::toJson() const
{
    Json json = Json::object();
    json["age"] = age ? Json(*age) : Json();
    json["gender"] = gender;
    json["country"] = country.trimmed();
    json["city"] = city.trimmed();
    return json;
}

bool PersonalDetails::isValid() const
{
    const auto blankOrName = [](const QString& text) { return text.trimmed().isEmpty() || validIdentityName(text); };
    const bool knownGender = gender.isEmpty() || gender == u"male" || gender == u"female" || gender == u"other";
    return (!age || (*age >= 1 && *age <= 120)) && knownGender && blankOrName(country) && blankOrName(city);
}

} // namespace kavo
