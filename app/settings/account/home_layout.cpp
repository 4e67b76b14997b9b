/*
 * Turns the server's home layout into sections, hidden library ids and the lists that name them,
 * and turns the first two back into a request body. fromJson() is strict about lists of objects,
 * so label() can look names up later and simply get an empty name when nothing matches. Ids are
 * compared as text throughout, and a section's id alone decides which kind of row it is.
 */
#include "settings/account/home_layout.h"

#include "core/records/json_reader.h"
#include "kit/error_text.h"
#include "l10n/l.h"
#include "core/net/json_body.h"

namespace {

// The entry of `list` whose "id", as text, is `id` (with `prefix` before
// it); an empty object when none is.
QJsonObject entryWithId(const QJsonArray &list, const QString &id, const QString &prefix = QString())
{
    for (const QJsonValue &value : list) {
        const QJsonObject entry = value.toObject();
        const auto entryId = JsonReader::textForm(entry.value(QStringLiteral("id")), JsonReader::Length::Whole);
        // With the prefix "recent:", an entry whose id reads as 7 matches "recent:7". The first
        // match wins.
        if (entryId && prefix + *entryId == id)
            return entry;
    }
    return {};
}

QString entryName(const QJsonObject &entry)
{
    return JsonReader::textForm(entry.value(QStringLiteral("name"))).value_or(QString());
}

} // namespace

HomeLayout HomeLayout::fromJson(const QJsonObject &object)
{
    const JsonReader r(object, QStringLiteral("home layout"));
    HomeLayout layout;
    layout.sections = r.records<Section>(QStringLiteral("sections"), [](const QJsonObject &entry) {
        const JsonReader s(entry, QStringLiteral("home section"));
        // A section without an id is kept with an empty one, and one without "visible" counts as
        // shown.
        return Section{s.anyText(QStringLiteral("id"), JsonReader::Length::Whole).value_or(QString()),
                       s.boolean(QStringLiteral("visible"), true)};
    });
    for (const QJsonValue &id : r.list(QStringLiteral("hiddenLibraries")).value_or(QJsonArray())) {
        if (const auto text = JsonReader::textForm(id))
            layout.hiddenLibraries.append(*text);
    }
    // Lists of objects; they only name the rows.
    const auto objects = [&r](const QString &key) {
        // A list that is left out counts as empty.
        const QJsonArray list = r.list(key).value_or(QJsonArray());
        for (const QJsonValue &entry : list) {
            if (!entry.isObject())
                r.fail(key, QStringLiteral("an element is not an object"));
        }
        return list;
    };
    layout.libraries = objects(QStringLiteral("libraries"));
    layout.collections = objects(QStringLiteral("collections"));
    layout.rows = objects(QStringLiteral("rows"));
    return layout;
}

QString HomeLayout::label(const L &l, const QString &id) const
{
    if (id == QLatin1String("continue"))
        return l.text(QStringLiteral("homeLayoutContinue"));
    if (id == QLatin1String("watchlist"))
        return l.text(QStringLiteral("homeLayoutWatchlist"));
    if (id.startsWith(QLatin1String("rec:"))) {
        // "rec:seasonal:winter:7" splits into the type "seasonal", the season "winter" and the
        // library "7". These fields stand in wherever the matching row gives no type or library of
        // its own. An id that starts with "rec:" has at least two fields, so last() has something
        // to return.
        const QStringList fields = id.split(QLatin1Char(':'));
        const QJsonObject row = entryWithId(rows, id);
        const QString rowType = JsonReader::textForm(row.value(QStringLiteral("rowType"))).value_or(fields.value(1));
        const QString libraryId =
            JsonReader::textForm(row.value(QStringLiteral("libraryId")), JsonReader::Length::Whole).value_or(fields.last());
        const QString library = entryName(entryWithId(libraries, libraryId));
        // Stays unset for the types not handled below; recommendationTitle() then gets no value.
        std::optional<QString> value;
        if (rowType == QLatin1String("topInGenre"))
            value = l.text(QStringLiteral("homeLayoutAGenre"));
        else if (rowType == QLatin1String("topByActor"))
            value = l.text(QStringLiteral("homeLayoutAnActor"));
        else if (rowType == QLatin1String("seasonal")) {
            // The season stands in the id's third field of four.
            if (fields.size() != 4 || fields.at(2).isEmpty())
                return l.text(QStringLiteral("homeLayoutSeasonal"));
            // Safe to take by position, as the check above made sure of four fields and a season
            // that is not empty.
            value = fields.at(2);
        }
        return recommendationTitle(l, rowType, value, library, id);
    }
    // The whole id is compared, prefix included, so nothing has to be cut off it first.
    if (id.startsWith(QLatin1String("collection:")))
        return l.text(QStringLiteral("homeLayoutCollection"))
            .arg(entryName(entryWithId(collections, id, QStringLiteral("collection:"))));
    // Everything that matched no case above is treated as a "recent:" row; an id of another form
    // finds no library and leaves the name in the text empty.
    return l.text(QStringLiteral("homeLayoutRecent")).arg(entryName(entryWithId(libraries, id, QStringLiteral("recent:"))));
}

JsonBody HomeLayout::body() const
{
    JsonBody list = JsonBody::array();
    // The order of this array is the order of the rows, so the sections are written just as they
    // stand. The lists that only name rows are not sent back.
    for (const Section &section : sections) {
        JsonBody entry = JsonBody::object();
        entry["id"] = section.id.toStdString();
        entry["visible"] = section.visible;
        list.push_back(std::move(entry));
    }
    JsonBody hidden = JsonBody::array();
    for (const QString &id : hiddenLibraries)
        hidden.push_back(id.toStdString());
    JsonBody body = JsonBody::object();
    body["sections"] = std::move(list);
    body["hiddenLibraries"] = std::move(hidden);
    return body;
}
