#pragma once

#include "core/session/updater.h"
#include "settings/device/device_page_state.h"

#include <QtQml/qqmlregistration.h>
#include <optional>

// The updates page: the check at start, the update channel, a check on
// request and the offer to install what it found. Only the newest check's
// answer or failure applies, and `busy` ends with it: a channel picked
// while a check runs starts another, and the first one's late answer
// (for the other channel) must not be offered.
class UpdatesState : public DevicePageState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool autoUpdate READ autoUpdate NOTIFY changed)
    // "Production" or "Test", and whether the server fixed it.
    Q_PROPERTY(QString channel READ channel NOTIFY changed)
    Q_PROPERTY(bool locked READ locked NOTIFY changed)
    // The channels as the segmented selector takes them, {value, text}.
    Q_PROPERTY(QVariantList channels READ channels NOTIFY changed)
    // The last check's answer (UpdateCheck::toVariant), empty before one.
    Q_PROPERTY(QVariantMap result READ result NOTIFY resultChanged)
    // What the answer means; empty before one.
    Q_PROPERTY(QString resultLine READ resultLine NOTIFY resultChanged)
    // "Install 2.1" while the answer offers a build with both addresses;
    // empty otherwise.
    Q_PROPERTY(QString installLabel READ installLabel NOTIFY resultChanged)

public:
    explicit UpdatesState(QObject *parent = nullptr);

    bool autoUpdate() const;
    QString channel() const;
    bool locked() const;
    QVariantList channels() const;
    QVariantMap result() const { return m_result ? m_result->toVariant() : QVariantMap(); }
    QString resultLine() const;
    QString installLabel() const;

    Q_INVOKABLE void setAutoUpdate(bool on);
    // Stores another channel and checks it; nothing while locked.
    Q_INVOKABLE void pickChannel(const QString &channel);
    // Asks the server; the newest answer replaces the result, a failure
    // sets the error and keeps the result.
    Q_INVOKABLE void check();
    // The same, for a caller that awaits its end.
    QCoro::Task<void> runCheck();

    // The line for an answer, the first that applies: no latest, an update,
    // a downgrade, else the latest version.
    static QString lineFor(const UpdateCheck &check);

Q_SIGNALS:
    void resultChanged();

private:
    std::optional<UpdateCheck> m_result;
};
