#pragma once

#include "core/nav/page_state.h"
#include "playback/cast/cast_records.h"

#include <QCoroTask>
#include <QList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <memory>

class Api;

// The "Play on TV" dialog's state (the model of a "castDevices" request of
// the DialogService): the renderers the server knows, or, after "Search
// again", the ones it found anew. Only the newest load is applied; busy
// and the error code are the page state's. The answer is {id, name} of the
// chosen device; a dismissal gives none.
class DevicePickerState : public PageState
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the cast action")
    // [{id, name, line}], in answer order.
    Q_PROPERTY(QVariantList devices READ devicesValue NOTIFY changed)
    Q_PROPERTY(bool loading READ busy NOTIFY busyChanged)
    // The error's message; empty while there is none.
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorChanged)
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
    bool loading() const { return busy(); }
    QString errorMessage() const;
    bool empty() const { return !busy() && error().isEmpty() && m_devices.isEmpty(); }

Q_SIGNALS:
    void changed();
    // The dialog's answer (DialogService).
    void finished(const QVariant &result);

private:
    // The server's list; an answer of another shape is malformed.
    static QCoro::Task<QList<CastDevice>> fetch(std::shared_ptr<Api> api, bool refresh);

    std::shared_ptr<Api> m_api;
    QList<CastDevice> m_devices;
};
