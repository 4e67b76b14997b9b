/*
 * Builds the account and its profiles from the server's JSON through JsonReader, and answers
 * setting lookups afterwards. Me::fromJson keeps the whole object in raw, which flag() and pref()
 * search by key on every call, so on a default Me both give their fallback.
 */
#include "core/records/me.h"

#include "core/records/json_reader.h"


ProfileSummary ProfileSummary::fromJson(const QJsonObject &object)
{
    const JsonReader r(object, QStringLiteral("profile"));
    ProfileSummary p;
    p.id = r.requiredText(QStringLiteral("id"), JsonReader::Length::Whole);
    p.name = r.text(QStringLiteral("name"), QString());
    p.avatar = JsonReader::clampToInt(r.integer(QStringLiteral("avatar"), 0));
    p.isKids = r.boolean(QStringLiteral("isKids"), false);
    p.hasPin = r.boolean(QStringLiteral("hasPin"), false);
    p.isMain = r.boolean(QStringLiteral("isMain"), false);
    if (const auto maxAge = r.integer(QStringLiteral("maxAge")))
        p.maxAge = JsonReader::clampToInt(*maxAge);
    return p;
}

Me Me::fromJson(const QJsonValue &value)
{
    const JsonReader r(value, QStringLiteral("account"));
    Me me;
    me.raw = r.object();
    // The result is dropped: the call is here for its check on the id, which Me has no field for
    // and keeps only inside raw.
    r.requiredText(QStringLiteral("id"), JsonReader::Length::Whole);
    me.username = r.text(QStringLiteral("username"), QString());
    me.role = r.text(QStringLiteral("role"), me.role);
    me.uiLanguage = r.text(QStringLiteral("uiLanguage"), me.uiLanguage);
    me.theme = r.text(QStringLiteral("theme"));
    me.profile = ProfileSummary::fromJson(r.requiredObject(QStringLiteral("profile")));
    me.profiles = r.records<ProfileSummary>(QStringLiteral("profiles"), &ProfileSummary::fromJson);
    return me;
}

bool Me::flag(const QString &key, bool fallback) const
{
    // A missing key yields an undefined value, which is not a bool, so it takes the fallback just
    // as a number 1 does.
    const QJsonValue v = raw.value(key);
    return v.isBool() ? v.toBool() : fallback;
}

QString Me::pref(const QString &key, const QString &fallback) const
{
    const QJsonValue v = raw.value(key);
    return v.isString() ? v.toString() : fallback;
}
