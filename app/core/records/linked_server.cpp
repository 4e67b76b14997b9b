/*
 * Fetches the servers linked to the user's server, reads each with its libraries, and picks the
 * libraries to offer for browsing. A failed request gives an empty list, while an answer of the
 * wrong shape throws.
 */
#include "core/records/linked_server.h"

#include "core/net/api.h"
#include "core/records/json_reader.h"

LinkedServer LinkedServer::fromJson(const QJsonObject &object)
{
    const JsonReader r(object, QStringLiteral("linked server"));
    LinkedServer s;
    // The id may come as a number or as text: 7 and "7" both give "7".
    s.id = r.anyText(QStringLiteral("id"), JsonReader::Length::Whole).value_or(s.id);
    s.name = r.text(QStringLiteral("name"), QString());
    s.online = r.boolean(QStringLiteral("online"), true);
    s.libraries = r.records<Library>(QStringLiteral("libraries"), &Library::fromJson);
    return s;
}

// Taking the shared pointer by value keeps the Api alive while the coroutine is suspended.
QCoro::Task<QList<LinkedServer>> LinkedServer::load(std::shared_ptr<Api> api)
{
    Api::Answer answer;
    // Just the request is inside the try. Reading the answer stays outside, so that a malformed
    // one is not swallowed as an empty list.
    try {
        answer = co_await api->get(QStringLiteral("/api/federation/servers"));
    } catch (const ApiException &) {
        co_return QList<LinkedServer>();
    }
    if (!answer || !answer->isArray())
        throw MalformedAnswer(QStringLiteral("the linked servers are not a list"));
    QList<LinkedServer> servers;
    for (const QJsonValue &element : answer->toArray()) {
        if (!element.isObject())
            throw MalformedAnswer(QStringLiteral("a linked server is not an object"));
        servers.append(fromJson(element.toObject()));
    }
    co_return servers;
}

QList<Library> LinkedServer::browsable() const
{
    QList<Library> result;
    for (const Library &library : libraries) {
        // The kind is matched exactly, including case.
        if (!library.hidden && library.kind != QLatin1String("Music"))
            result.append(library);
    }
    return result;
}
