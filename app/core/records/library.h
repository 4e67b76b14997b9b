#pragma once

#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QVariant>
#include <optional>

// One library of the server or of a linked server.
struct Library
{
    Q_GADGET
    Q_PROPERTY(QString id MEMBER id CONSTANT)
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    Q_PROPERTY(QString kind MEMBER kind CONSTANT)
    Q_PROPERTY(int count MEMBER count CONSTANT)
    Q_PROPERTY(bool hidden MEMBER hidden CONSTANT)

public:
    QString id;
    QString name;
    QString kind = QStringLiteral("Movies");
    int count = 0;
    bool hidden = false;
    // none: no lock; true: locked behind the library PIN; false: has a
    // lock and is unlocked on this device.
    std::optional<bool> locked;

    static Library fromJson(const QJsonObject &object);
    // A library handed over by QML: a Library value, or an object with its
    // id, name, kind, count, hidden and locked (true, false or absent);
    // none for anything else.
    static std::optional<Library> fromVariant(const QVariant &value);
};

// The server's module switches.
struct Modules
{
    bool liveTv = false;
    bool requests = false;

    static Modules fromJson(const QJsonValue &value);
};
