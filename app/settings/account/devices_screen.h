#pragma once

#include "core/nav/keyed_rows.h"
#include "core/nav/page_state.h"

#include <QCoroTask>
#include <QDateTime>
#include <QJsonObject>
#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <optional>

class Api;

// One device signed in to the account.
struct SignedInDevice
{
    std::optional<QString> id;
    QString name;
    QString platform;
    std::optional<QString> appVersion;
    std::optional<QDateTime> lastSeen;
    // Only an explicit true marks the device in use.
    bool current = false;

    static SignedInDevice fromJson(const QJsonObject &object);
    bool operator==(const SignedInDevice &other) const = default;

    // The icon font's glyph for a platform (any letter case).
    static QString icon(const QString &platform);
    // "windows 2.1  ·  Last seen 5 Mar 2025 · 09:07", by what is present.
    QString subtitle() const;
};

// The devices page: the account's devices, renamed and signed out from
// here, and the approval of another device's quick-connect code. Every
// change that the server took, and every approval however it ended, loads
// the list again. The error of a failed load stays for the page's life.
//
// The device in use is never signed out from here, and when the server
// marks none as the one in use none can be: removing this client's own
// device unawares would sign it out.
class DevicesScreenState : public PageState
{
    Q_OBJECT
    QML_ELEMENT
    // {id, index, name, icon, subtitle, current, removable} per device, in
    // the server's order; empty until the first answer. A reload changes
    // only the rows that changed.
    Q_PROPERTY(KeyedRows *devices READ rows CONSTANT)

public:
    explicit DevicesScreenState(QObject *parent = nullptr);

    const std::optional<QList<SignedInDevice>> &list() const { return m_devices; }
    KeyedRows *rows() const { return m_rows; }
    QList<QVariantMap> deviceLines() const;
    // Whether the device at `index` may be signed out from here.
    bool removable(int index) const;

    Q_INVOKABLE void load();
    Q_INVOKABLE void rename(int index);
    Q_INVOKABLE void remove(int index);
    Q_INVOKABLE void approve();

    // The operations themselves, awaitable.
    QCoro::Task<void> reload();
    QCoro::Task<void> renameDevice(SignedInDevice device);
    QCoro::Task<void> removeDevice(SignedInDevice device);
    QCoro::Task<void> approval();

Q_SIGNALS:
    void changed();

private:
    static QCoro::Task<QList<SignedInDevice>> fetch(std::shared_ptr<Api> api);
    // Builds the rows from the devices and tells the view.
    void update();

    std::optional<QList<SignedInDevice>> m_devices;
    // Whether the server marks one device as the one in use.
    bool m_someCurrent = false;
    KeyedRows *m_rows;
};
