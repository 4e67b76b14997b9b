#pragma once

#include <QCoroTask>
#include <QObject>
#include <QtQml/qqmlregistration.h>

// The connect screen's state: the typed address, the error code shown under
// the form and whether an attempt runs.
class ConnectScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString address READ address WRITE setAddress NOTIFY addressChanged)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)

public:
    // Prefills the first saved address and takes the session's error.
    explicit ConnectScreenState(QObject *parent = nullptr);

    QString address() const { return m_address; }
    void setAddress(const QString &address);
    QString error() const { return m_error; }
    bool busy() const { return m_busy; }

    // One connect attempt with the address as typed; nothing while one runs.
    // (QObject's own connect is hidden here: this class writes
    // QObject::connect.)
    Q_INVOKABLE void connect();

Q_SIGNALS:
    void addressChanged();
    void changed();

private:
    QCoro::Task<void> attempt(QString typed);

    QString m_address;
    QString m_error;
    bool m_busy = false;
};
