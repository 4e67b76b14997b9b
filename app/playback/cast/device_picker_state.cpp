#include "playback/cast/device_picker_state.h"

#include "core/nav/launch.h"
#include "core/net/api.h"
#include "kit/error_text.h"
#include "l10n/l.h"

#include <QJsonArray>
#include <QVariantMap>

using namespace Qt::StringLiterals;

DevicePickerState::DevicePickerState(std::shared_ptr<Api> api, QObject *parent)
    : QObject(parent), m_api(std::move(api))
{
}

void DevicePickerState::load(bool refresh)
{
    m_devices.clear();
    m_error.clear();
    m_loading = true;
    Q_EMIT changed();
    launch(run(Self(this), ++m_generation, refresh));
}

QCoro::Task<void> DevicePickerState::run(Self self, quint64 generation, bool refresh)
{
    const std::shared_ptr<Api> api = self->m_api;
    const QString path = refresh ? u"/api/cast/devices?refresh=true"_s : u"/api/cast/devices"_s;
    QList<CastDevice> devices;
    QString error;
    try {
        const Api::Answer answer = co_await api->get(path);
        const QJsonValue list = answer && answer->isObject() ? answer->toObject().value(u"dlna"_s) : QJsonValue();
        if (!list.isUndefined() && !list.isNull() && !list.isArray())
            error = u"invalid_response"_s;
        for (const QJsonValue &entry : list.toArray()) {
            if (entry.isObject())
                devices << CastDevice::fromJson(entry.toObject());
        }
        if (answer && !answer->isObject())
            error = u"invalid_response"_s;
    } catch (const ApiException &failure) {
        error = failure.error();
    }
    if (!self || self->m_generation != generation)
        co_return;
    self->m_loading = false;
    self->m_error = error;
    if (error.isEmpty())
        self->m_devices = devices;
    Q_EMIT self->changed();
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
    return m_error.isEmpty() ? QString() : errorText(L::of(), m_error);
}

void DevicePickerState::choose(int index)
{
    if (index < 0 || index >= m_devices.size())
        return;
    const CastDevice &device = m_devices.at(index);
    Q_EMIT finished(QVariantMap{{u"id"_s, device.id}, {u"name"_s, device.name}});
}

void DevicePickerState::cancel()
{
    Q_EMIT finished(QVariant());
}
