#include "core/records/library.h"

#include "core/records/json_reader.h"


Library Library::fromJson(const QJsonObject &object)
{
    const JsonReader r(object, QStringLiteral("library"));
    Library l;
    l.id = r.requiredText(QStringLiteral("id"));
    l.name = r.text(QStringLiteral("name"), QString());
    l.kind = r.text(QStringLiteral("kind"), l.kind);
    l.count = JsonReader::clampToInt(r.integer(QStringLiteral("count"), 0));
    l.hidden = r.boolean(QStringLiteral("hidden"), false);
    l.locked = r.boolean(QStringLiteral("locked"));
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
