#pragma once

#include "settings/device/device_page_state.h"

#include <QtQml/qqmlregistration.h>

// The info page: the app's version and channel, the server, the route,
// this device and the signed-in account, and the way to the changelog.
class InfoState : public DevicePageState
{
    Q_OBJECT
    QML_ELEMENT
    // "v" and the app version.
    Q_PROPERTY(QString version READ version NOTIFY changed)
    // The fact rows in order, each {name, value}; "Signed in as" only while
    // signed in.
    Q_PROPERTY(QVariantList facts READ facts NOTIFY changed)
    // A server is attached: the changelog can be read.
    Q_PROPERTY(bool hasApi READ hasApi NOTIFY changed)

public:
    explicit InfoState(QObject *parent = nullptr);

    QString version() const;
    QVariantList facts() const;
    bool hasApi() const;

    // Opens the changelog page from the view `from`.
    Q_INVOKABLE void openWhatsNew(QObject *from);

    // A base address without its "http://" or "https://".
    static QString withoutScheme(const QString &address);
};
