/*
 * Loads a library's collections and turns each JSON object into a MediaCard, so that collections
 * can be shown like other titles. The list is all or nothing: one malformed element throws, and no
 * cards are returned.
 */
#include "library/collections.h"

#include "core/net/api.h"
#include "core/records/json_reader.h"

MediaCard collectionCard(const QJsonObject &object)
{
    const JsonReader r(object, QStringLiteral("collection"));
    MediaCard card;
    const auto id = r.anyText(QStringLiteral("id"), JsonReader::Length::Whole);
    // The id is the one required field here, and the dereference below relies on fail() not
    // returning. A missing name becomes an empty title.
    if (!id)
        r.fail(QStringLiteral("id"), QStringLiteral("missing"));
    card.id = *id;
    card.type = QStringLiteral("Collection");
    card.title = r.text(QStringLiteral("name"), QString());
    card.poster = r.text(QStringLiteral("poster"), JsonReader::Length::Whole);
    card.backdrop = r.text(QStringLiteral("backdrop"), JsonReader::Length::Whole);
    card.covers = r.texts(QStringLiteral("covers"), JsonReader::Length::Whole).value_or(QStringList());
    return card;
}

QCoro::Task<QList<MediaCard>> loadCollections(std::shared_ptr<Api> api, QString libraryId)
{
    const Api::Answer answer
        = co_await api->get(QStringLiteral("/api/libraries/") + Api::segment(libraryId) + QStringLiteral("/collections"));
    const QJsonValue value = answer.value_or(QJsonValue());
    // An answer without a value becomes a null QJsonValue and is rejected here, while an empty
    // array gives an empty list.
    if (!value.isArray())
        throw MalformedAnswer(QStringLiteral("collections: not a list"));
    QList<MediaCard> cards;
    for (const QJsonValue &element : value.toArray()) {
        if (!element.isObject())
            throw MalformedAnswer(QStringLiteral("collections: an element is not an object"));
        cards.append(collectionCard(element.toObject()));
    }
    co_return cards;
}
