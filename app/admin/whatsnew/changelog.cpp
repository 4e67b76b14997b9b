/*
 * Fetches the server's changelog, reads it into entries with groups per language, and converts
 * these to and from the variant maps QML works with. The body is read twice: once through
 * QJsonObject for the content, and once through JsonBody for the order of the languages, which
 * QJsonObject loses. readChangelog joins the two by the position of the entry. ChangelogView later
 * takes such a map back from QML and picks the groups for one language.
 */
#include "admin/whatsnew/changelog.h"

#include "core/nav/qml_singleton.h"
#include "core/net/api.h"
#include "core/net/attempt.h"
#include "core/net/json_body.h"
#include "core/records/json_reader.h"

#include <QJsonArray>

ChangelogGroup ChangelogGroup::fromJson(const QJsonObject &object)
{
    const JsonReader reader(object, QStringLiteral("changelog group"));
    ChangelogGroup group;
    group.title = reader.text(QStringLiteral("title"));
    // An item without a text form becomes an empty string, so the list keeps one element for each
    // item of the array.
    for (const QJsonValue &item : reader.list(QStringLiteral("items")).value_or(QJsonArray()))
        group.items.append(JsonReader::textForm(item).value_or(QString()));
    return group;
}

QVariantMap ChangelogGroup::toVariant() const
{
    // A missing title becomes an invalid QVariant, which keeps it apart from a title that is an
    // empty text.
    return {{QStringLiteral("title"), title ? QVariant(*title) : QVariant()},
            {QStringLiteral("items"), items}};
}

ChangelogEntry ChangelogEntry::fromJson(const QJsonObject &object, const QStringList &languageOrder)
{
    const JsonReader reader(object, QStringLiteral("changelog entry"));
    ChangelogEntry entry;
    entry.version = reader.anyText(QStringLiteral("version")).value_or(QString());
    // An entry without a readable date text is still accepted; its date just stays unset.
    if (const std::optional<QString> date = JsonReader::textForm(object.value(QStringLiteral("date"))))
        entry.date = JsonReader::parseDateTime(*date);
    entry.appVersion = reader.text(QStringLiteral("appVersion"));
    entry.preRelease = reader.boolean(QStringLiteral("preRelease"), false);
    entry.installed = reader.boolean(QStringLiteral("installed"), false);
    entry.available = reader.boolean(QStringLiteral("available"), false);
    const QJsonObject languages = reader.objectAt(QStringLiteral("languages")).value_or(QJsonObject());
    const JsonReader byLanguage(languages, QStringLiteral("changelog languages"));
    // QJsonObject sorts its keys: the answer's order comes from
    // `languageOrder`; a key it does not name follows in sorted order.
    QStringList codes;
    // With the order fr, en and the keys de, en, fr, this loop gives fr, en and the next one adds
    // de. A code the object lacks, or one named twice, is passed over.
    for (const QString &code : languageOrder) {
        if (languages.contains(code) && !codes.contains(code))
            codes.append(code);
    }
    for (auto it = languages.constBegin(); it != languages.constEnd(); ++it) {
        if (!codes.contains(it.key()))
            codes.append(it.key());
    }
    for (const QString &code : std::as_const(codes))
        entry.languages.append({code, byLanguage.records<ChangelogGroup>(code, &ChangelogGroup::fromJson)});
    return entry;
}

QList<ChangelogGroup> ChangelogEntry::groupsFor(const QString &language) const
{
    // Looks for the wanted language first and for English second. A language that is present wins
    // even if its group list is empty.
    for (const QString &code : {language, QStringLiteral("en")}) {
        for (const auto &[key, groups] : languages) {
            if (key == code)
                return groups;
        }
    }
    // With neither found, the first language of the answer is used, which is why the order kept by
    // fromJson matters: asking for "es" among fr and de gives fr.
    return languages.isEmpty() ? QList<ChangelogGroup>() : languages.first().second;
}

bool ChangelogEntry::isRunningApp(const QString &runningVersion) const
{
    // The server's value carries a prefix: "app-v1.2.0" matches the running version "1.2.0". An
    // entry without an app version never matches.
    return appVersion && *appVersion == QStringLiteral("app-v") + runningVersion;
}

QVariantMap ChangelogEntry::toVariant(const QString &runningVersion) const
{
    QVariantList byLanguage;
    for (const auto &[code, groups] : languages) {
        QVariantList list;
        for (const ChangelogGroup &group : groups)
            list.append(group.toVariant());
        // A list of code and groups, not a map keyed by code, because QVariantMap would sort the
        // languages.
        byLanguage.append(QVariantMap{{QStringLiteral("code"), code}, {QStringLiteral("groups"), list}});
    }
    return {{QStringLiteral("version"), version},
            {QStringLiteral("date"), date ? QVariant(*date) : QVariant()},
            {QStringLiteral("appVersion"), appVersion ? QVariant(*appVersion) : QVariant()},
            {QStringLiteral("preRelease"), preRelease},
            {QStringLiteral("installed"), installed},
            {QStringLiteral("available"), available},
            {QStringLiteral("thisApp"), isRunningApp(runningVersion)},
            {QStringLiteral("languages"), byLanguage}};
}

ChangelogEntry ChangelogEntry::fromVariant(const QVariantMap &map)
{
    // Reads back only the version and the languages, which is enough for groupsFor; the other
    // fields keep their defaults, so the result is no full copy of the entry.
    ChangelogEntry entry;
    entry.version = map.value(QStringLiteral("version")).toString();
    for (const QVariant &language : map.value(QStringLiteral("languages")).toList()) {
        const QVariantMap pair = language.toMap();
        QList<ChangelogGroup> groups;
        for (const QVariant &value : pair.value(QStringLiteral("groups")).toList()) {
            const QVariantMap group = value.toMap();
            const QVariant title = group.value(QStringLiteral("title"));
            // The counterpart of ChangelogGroup::toVariant: a null title becomes an absent one
            // again.
            groups.append({title.isNull() ? std::nullopt : std::optional<QString>(title.toString()),
                           group.value(QStringLiteral("items")).toStringList()});
        }
        entry.languages.append({pair.value(QStringLiteral("code")).toString(), groups});
    }
    return entry;
}

namespace {

// The language codes of each entry in the order the answer gives them
// (empty lists where the body does not read as that shape).
QList<QStringList> languageOrders(const QByteArray &body)
{
    QList<QStringList> orders;
    // The last argument turns exceptions off, so a body that cannot be parsed comes back as a
    // value that is no object and yields no orders.
    const JsonBody document = JsonBody::parse(body.constBegin(), body.constEnd(), nullptr, false);
    if (!document.is_object())
        return orders;
    const auto entries = document.find("entries");
    if (entries == document.end() || !entries->is_array())
        return orders;
    for (const JsonBody &entry : *entries) {
        QStringList codes;
        if (entry.is_object()) {
            const auto languages = entry.find("languages");
            if (languages != entry.end() && languages->is_object()) {
                for (const auto &[code, groups] : languages->items())
                    codes.append(QString::fromStdString(code));
            }
        }
        // Appended even when no codes were found; leaving an entry out would shift the orders of
        // the entries after it.
        orders.append(codes);
    }
    return orders;
}

QList<ChangelogEntry> readChangelog(const QByteArray &body)
{
    const QJsonValue answer = body.isEmpty() ? QJsonValue() : Api::tryJson(body);
    const JsonReader reader(answer, QStringLiteral("changelog"));
    const QList<QStringList> orders = languageOrders(body);
    QList<ChangelogEntry> entries;
    for (const QJsonObject &object :
         reader.records<QJsonObject>(QStringLiteral("entries"), [](const QJsonObject &o) { return o; }))
        entries.append(ChangelogEntry::fromJson(object, orders.value(entries.size())));
    return entries;
}

} // namespace

QCoro::Task<std::optional<QList<ChangelogEntry>>> loadChangelog(std::shared_ptr<Api> api)
{
    // The body as it came: the order of each entry's languages matters.
    const Attempt<QByteArray> answer = co_await attempt(api->getBody(QStringLiteral("/api/changelog")));
    if (answer.failure) {
        // Status 404 means the server has no changelog, which is an answer and not an error; any
        // other failure is thrown on to the caller.
        if (failureStatus(answer.failure) == 404)
            co_return std::nullopt;
        std::rethrow_exception(answer.failure);
    }
    co_return readChangelog(*answer.value);
}

ChangelogView &ChangelogView::instance()
{
    static ChangelogView view;
    return view;
}

ChangelogView *ChangelogView::create(QQmlEngine *, QJSEngine *)
{
    // Hands QML the same object that instance() gives to C++ callers.
    return cppOwnedSingleton(&instance());
}

QVariantList ChangelogView::groups(const QVariantMap &entry, const QString &language) const
{
    QVariantList result;
    for (const ChangelogGroup &group : ChangelogEntry::fromVariant(entry).groupsFor(language))
        result.append(group.toVariant());
    return result;
}
