/*
 * Loads the devices for the picker dialog and hands back the user's choice. load() empties the
 * list and runs fetch(), whose parsed result replaces it, while busy and error come from the base
 * class. choose() and cancel() both answer through finished(), with a map or an invalid value.
 */
#include "playback/cast/device_picker_state.h"

#include "core/net/api.h"
#include "core/net/api_exception.h"
#include "kit/error_text.h"
#include "l10n/l.h"

#include <QJsonArray>
#include <QVariantMap>

using namespace Qt::StringLiterals;

DevicePickerState::DevicePickerState(std::shared_ptr<Api> api, QObject *parent)
    : PageState(parent), m_api(std::move(api))
{
    // "empty" depends on busy and error but is announced by changed(), so both base signals are
    // passed on to it.
    connect(this, &PageState::busyChanged, this, &DevicePickerState::changed);
    connect(this, &PageState::errorChanged, this, &DevicePickerState::changed);
}

void DevicePickerState::load(bool refresh)
{
    m_devices.clear();
    Q_EMIT changed();
    // Qualified because this class's own load() hides the base template of that name.
    PageState::load<QList<CastDevice>>(fetch(m_api, refresh), [this](QList<CastDevice> devices) {
        m_devices = std::move(devices);
        Q_EMIT changed();
    });
}

QCoro::Task<QList<CastDevice>> DevicePickerState::fetch(std::shared_ptr<Api> api, bool refresh)
{
    const QString path = refresh ? u"/api/cast/devices?refresh=true"_s : u"/api/cast/devices"_s;
    const Api::Answer answer = co_await api->get(path);
    if (answer && !answer->isObject())
        throw MalformedAnswer(u"cast devices: not an object"_s);
    const QJsonValue list = answer ? answer->toObject().value(u"dlna"_s) : QJsonValue();
    // An absent or null list counts as no devices; any other value that is not an array is
    // malformed.
    if (!list.isUndefined() && !list.isNull() && !list.isArray())
        throw MalformedAnswer(u"cast devices: dlna is not a list"_s);
    QList<CastDevice> devices;
    for (const QJsonValue &entry : list.toArray()) {
        // Entries that are not objects are skipped, so one bad entry does not cost the whole list.
        if (entry.isObject())
            devices << CastDevice::fromJson(entry.toObject());
    }
    co_return devices;
}

QVariantList DevicePickerState::devicesValue() const
{
    QVariantList list;
    for (const CastDevice &device : m_devices)
        list << QVariantMap{{u"id"_s, device.id}, {u"name"_s, device.name}, {u"line"_s, device.line}};
    return list;
}

QString DevicePickerState::errorMessage() const
{
    return error().isEmpty() ? QString() : errorText(L::of(), error());
}

void DevicePickerState::choose(int index)
{
    // The list may have been emptied by a new search since the index was taken.
    if (index < 0 || index >= m_devices.size())
        return;
    const CastDevice &device = m_devices.at(index);
    // "line" is for display only and stays out of the answer.
    Q_EMIT finished(QVariantMap{{u"id"_s, device.id}, {u"name"_s, device.name}});
}

void DevicePickerState::cancel()
{
    Q_EMIT finished(QVariant());
}
