/*
 * Builds library records and module switches from server JSON, and takes libraries back from QML.
 * The JSON path goes through JsonReader and throws on a wrong type; the QML path converts loosely
 * and answers none when the value is neither a Library nor an object.
 */
#include "core/records/library.h"

#include "core/records/json_reader.h"

#include <QJSValue>


Library Library::fromJson(const QJsonObject &object)
{
    const JsonReader r(object, QStringLiteral("library"));
    Library l;
    l.id = r.requiredText(QStringLiteral("id"), JsonReader::Length::Whole);
    l.name = r.text(QStringLiteral("name"), QString());
    // The fallback is the default the struct already carries, so that default is written in one
    // place.
    l.kind = r.text(QStringLiteral("kind"), l.kind);
    l.count = JsonReader::clampToInt(r.integer(QStringLiteral("count"), 0));
    l.hidden = r.boolean(QStringLiteral("hidden"), false);
    l.locked = r.boolean(QStringLiteral("locked"));
    return l;
}

std::optional<Library> Library::fromVariant(const QVariant &value)
{
    QVariant v = value;
    // A JavaScript value has to be unwrapped first, or neither type test below could match it.
    if (v.metaType() == QMetaType::fromType<QJSValue>())
        v = v.value<QJSValue>().toVariant();
    if (v.metaType() == QMetaType::fromType<Library>())
        return v.value<Library>();
    if (v.metaType() != QMetaType::fromType<QVariantMap>())
        return std::nullopt;
    const QVariantMap map = v.toMap();
    Library l;
    l.id = map.value(QStringLiteral("id")).toString();
    l.name = map.value(QStringLiteral("name")).toString();
    l.kind = map.value(QStringLiteral("kind"), l.kind).toString();
    l.count = map.value(QStringLiteral("count")).toInt();
    l.hidden = map.value(QStringLiteral("hidden")).toBool();
    // Set only from a real boolean. A plain toBool would turn an absent value into false, which
    // means "has a lock, now open" instead of "no lock".
    const QVariant locked = map.value(QStringLiteral("locked"));
    if (locked.metaType() == QMetaType::fromType<bool>())
        l.locked = locked.toBool();
    return l;
}

Modules Modules::fromJson(const QJsonValue &value)
{
    const JsonReader r(value, QStringLiteral("modules"));
    Modules m;
    m.liveTv = r.boolean(QStringLiteral("liveTv"), false);
    m.requests = r.boolean(QStringLiteral("requests"), false);
    return m;
}
