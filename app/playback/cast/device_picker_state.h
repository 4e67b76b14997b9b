#pragma once

#include "playback/cast/cast_records.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <memory>

class Api;

// The "Play on TV" dialog's state (the model of a "castDevices" request of
// the DialogService): the renderers the server knows, or, after "Search
// again", the ones it found anew. Only the newest load is applied. The
// answer is {id, name} of the chosen device; a dismissal gives none.
class DevicePickerState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the cast action")
    // [{id, name, line}], in answer order.
    Q_PROPERTY(QVariantList devices READ devicesValue NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    // The error's message; empty while there is none.
    Q_PROPERTY(QString error READ errorMessage NOTIFY changed)
    // The list arrived and is empty.
    Q_PROPERTY(bool empty READ empty NOTIFY changed)

public:
    static constexpr auto kind = "castDevices";

    explicit DevicePickerState(std::shared_ptr<Api> api, QObject *parent = nullptr);

    // Clears the list and asks the server; `refresh` makes it search the
    // network again.
    Q_INVOKABLE void load(bool refresh = false);
    Q_INVOKABLE void choose(int index);
    Q_INVOKABLE void cancel();

    const QList<CastDevice> &devices() const { return m_devices; }
    QVariantList devicesValue() const;
    bool loading() const { return m_loading; }
    QString errorCode() const { return m_error; }
    QString errorMessage() const;
    bool empty() const { return !m_loading && m_error.isEmpty() && m_devices.isEmpty(); }

Q_SIGNALS:
    void changed();
    // The dialog's answer (DialogService).
    void finished(const QVariant &result);

private:
    using Self = QPointer<DevicePickerState>;
    static QCoro::Task<void> run(Self self, quint64 generation, bool refresh);

    std::shared_ptr<Api> m_api;
    QList<CastDevice> m_devices;
    bool m_loading = false;
    QString m_error;
    quint64 m_generation = 0;
};
