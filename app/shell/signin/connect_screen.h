#pragma once

#include "core/nav/page_state.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

// The connect screen's state: the typed address, the error code shown under
// the form (`error`) and whether an attempt runs (`busy`).
class ConnectScreenState : public PageState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString address READ address WRITE setAddress NOTIFY addressChanged)

public:
    // Prefills the first saved address and takes the session's error.
    explicit ConnectScreenState(QObject *parent = nullptr);

    QString address() const { return m_address; }
    void setAddress(const QString &address);

    // One connect attempt with the address as typed; nothing while one runs.
    // (QObject's own connect is hidden here: this class writes
    // QObject::connect.)
    Q_INVOKABLE void connect();

Q_SIGNALS:
    void addressChanged();

private:
    QString m_address;
};
