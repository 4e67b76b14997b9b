#pragma once

#include "core/records/library.h"
#include "kit/pin_entry.h"

#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// The PIN pad of a locked library: 4 to 6 digits, sent at the sixth or
// with Enter (or the unlock key) from the fourth, to the server of the
// page's scope. A refused PIN empties the digits and shows why.
class LibraryPinPadState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariant library READ qmlLibrary WRITE setQmlLibrary NOTIFY libraryChanged)
    Q_PROPERTY(QString name READ name NOTIFY libraryChanged)
    Q_PROPERTY(PinEntry *entry READ entry CONSTANT)
    // The message of the last refused PIN in the active language.
    Q_PROPERTY(QString message READ message NOTIFY messageChanged)

public:
    explicit LibraryPinPadState(QObject *parent = nullptr);

    QVariant qmlLibrary() const { return QVariant::fromValue(m_library); }
    void setQmlLibrary(const QVariant &library);
    QString name() const { return m_library.name; }
    PinEntry *entry() { return &m_entry; }
    QString message() const;

    // The pad's own words for the codes it knows; errorText for others.
    static QString messageFor(const QString &code);

Q_SIGNALS:
    void libraryChanged();
    void messageChanged();
    // The library opened on this device.
    void unlocked();

private:
    QCoro::Task<void> unlock(QString pin);

    Library m_library;
    PinEntry m_entry;
};
