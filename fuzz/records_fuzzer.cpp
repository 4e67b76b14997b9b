// Feeds server answers to the record readers. The first byte picks the
// reader, the rest is the JSON text. A reader may refuse an answer only with
// MalformedAnswer; any other exception, a crash or a sanitizer finding is a
// fault. Every property of a record that reads is read back, as a view
// would read it.
#include "core/net/api.h"
#include "core/net/api_exception.h"
#include "core/records/client_config.h"
#include "core/records/home_data.h"
#include "core/records/item_detail.h"
#include "core/records/json_reader.h"
#include "core/records/library.h"
#include "core/records/linked_server.h"
#include "core/records/me.h"
#include "core/records/media_card.h"
#include "core/records/request_records.h"
#include "core/records/server_info.h"

#include <QJsonDocument>
#include <QMetaProperty>
#include <QVariant>
#include <cstddef>
#include <cstdint>
#include <functional>

namespace {

// Reads every property of a gadget, and of the gadgets in its lists.
void readBack(const QVariant &value, int depth = 0)
{
    if (depth > 8)
        return;
    if (value.metaType().id() == QMetaType::QVariantList) {
        for (const QVariant &element : value.toList())
            readBack(element, depth + 1);
        return;
    }
    const QMetaObject *meta = value.metaType().metaObject();
    if (!meta) {
        (void)value.toString();
        return;
    }
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i)
        readBack(meta->property(i).readOnGadget(value.constData()), depth + 1);
}

template<typename Record>
void gadget(const Record &record)
{
    readBack(QVariant::fromValue(record));
}

// Every getter of the reader on every key of the object, each allowed to
// refuse the value.
void allReadings(const QJsonObject &object)
{
    const JsonReader reader(object, QStringLiteral("fuzz"));
    const auto attempt = [](const std::function<void()> &read) {
        try {
            read();
        } catch (const MalformedAnswer &) {
        }
    };
    for (const QString &key : object.keys()) {
        attempt([&] { (void)reader.text(key); });
        attempt([&] { (void)reader.boolean(key); });
        attempt([&] { (void)reader.integer(key); });
        attempt([&] { (void)reader.int32(key); });
        attempt([&] { (void)reader.number(key); });
        attempt([&] { (void)reader.objectAt(key); });
        attempt([&] { (void)reader.texts(key); });
        attempt([&] { (void)reader.textsOnly(key); });
        attempt([&] { (void)reader.anyText(key); });
        attempt([&] { (void)reader.dateTime(key); });
    }
}

using Reader = std::function<void(const QJsonValue &)>;

const QList<Reader> &readers()
{
    static const QList<Reader> list{
        [](const QJsonValue &v) { gadget(MediaCard::fromJson(v.toObject())); },
        [](const QJsonValue &v) { gadget(ItemDetail::fromJson(v.toObject())); },
        [](const QJsonValue &v) { gadget(Ratings::fromJson(v.toObject())); },
        [](const QJsonValue &v) { gadget(CastMember::fromJson(v.toObject())); },
        [](const QJsonValue &v) { gadget(Person::fromJson(v.toObject())); },
        [](const QJsonValue &v) { gadget(RequestCandidate::fromJson(v.toObject())); },
        [](const QJsonValue &v) { gadget(MediaRequest::fromJson(v.toObject())); },
        [](const QJsonValue &v) { gadget(DiscoverCategory::fromJson(v.toObject())); },
        [](const QJsonValue &v) { gadget(SubtitleHit::fromJson(v.toObject())); },
        [](const QJsonValue &v) { gadget(HomeSection::fromJson(v.toObject())); },
        [](const QJsonValue &v) { gadget(HomeData::fromJson(v.toObject())); },
        [](const QJsonValue &v) { gadget(LinkedServer::fromJson(v.toObject())); },
        [](const QJsonValue &v) { gadget(Me::fromJson(v)); },
        [](const QJsonValue &v) { gadget(ProfileSummary::fromJson(v.toObject())); },
        [](const QJsonValue &v) { gadget(Library::fromJson(v.toObject())); },
        [](const QJsonValue &v) { (void)Modules::fromJson(v); },
        [](const QJsonValue &v) { (void)ServerInfo::fromJson(v.toObject()); },
        [](const QJsonValue &v) { (void)ClientConfig::fromJson(v); },
        [](const QJsonValue &v) { (void)ItemDetail::fileLabel(v.toObject()); },
        [](const QJsonValue &v) { allReadings(v.toObject()); },
        // A list answer: each element as a record of the list's kind.
        [](const QJsonValue &v) {
            for (const QJsonValue &element : v.toArray())
                gadget(Library::fromJson(element.toObject()));
        },
        [](const QJsonValue &v) {
            for (const QJsonValue &element : v.toArray())
                gadget(LinkedServer::fromJson(element.toObject()));
        },
    };
    return list;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const Reader &read = readers().at(data[0] % readers().size());
    const QByteArray text(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    // The way Api reads an answer body.
    const QJsonValue value = Api::tryJson(text);
    try {
        read(value);
    } catch (const MalformedAnswer &) {
    }
    return 0;
}
