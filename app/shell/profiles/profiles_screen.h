#pragma once

#include "core/nav/page_state.h"
#include "core/records/me.h"
#include "kit/pin_entry.h"

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>

// The profile picker: the account's profiles in the account's order, the
// tile that takes the focus (the current profile's), and what picking a
// profile does. It follows the session: every change of it rebuilds the
// list.
class ProfilesScreenState : public PageState
{
    Q_OBJECT
    QML_ELEMENT
    // One map per profile: id, name, avatar, isKids, hasPin, isMain,
    // current, and `profile` (the ProfileSummary for the avatar).
    Q_PROPERTY(QVariantList profiles READ profiles NOTIFY profilesChanged)
    // The position of the current profile; -1 when it is not listed.
    Q_PROPERTY(int currentIndex READ currentIndex NOTIFY profilesChanged)

public:
    explicit ProfilesScreenState(QObject *parent = nullptr);

    QVariantList profiles() const;
    int currentIndex() const;

    // A profile with a PIN asks for it in the PIN dialog, which switches
    // once the PIN is right; any other switches at once. A failed switch
    // is not shown and leaves the picker as it was.
    Q_INVOKABLE void pick(const QString &profileId);

    // Opens the PIN dialog of a profile; completes when it closed, true
    // after a successful check.
    static QCoro::Task<bool> askPin(QString profileId, QString title = {}, PinEntry::Action action = {});

    static QVariantMap toVariant(const ProfileSummary &profile, bool current);

Q_SIGNALS:
    void profilesChanged();
};

// The PIN dialog's state: the profile whose avatar and name it shows, its
// title, and the PIN entry. Without an action of the caller's the check
// switches the session to the profile with the PIN; with one (the
// screen-time block page's) the PIN goes to that action instead. It is the
// model of a "profilePin" request of the DialogService: a successful check
// answers the request with true.
class PinDialogState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString profileId READ profileId WRITE setProfileId NOTIFY profileChanged)
    // The profile as a map (see ProfilesScreenState::profiles); empty
    // while the account does not list it.
    Q_PROPERTY(QVariantMap profile READ profileMap NOTIFY profileChanged)
    // The caller's title; empty gives "PIN for <name>".
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY profileChanged)
    Q_PROPERTY(QString titleText READ titleText NOTIFY profileChanged)
    Q_PROPERTY(PinEntry *entry READ entry CONSTANT)

public:
    using Action = PinEntry::Action;

    explicit PinDialogState(QObject *parent = nullptr);

    QString profileId() const { return m_profileId; }
    void setProfileId(const QString &id);
    QVariantMap profileMap() const;
    QString title() const { return m_title; }
    void setTitle(const QString &title);
    QString titleText() const;
    PinEntry *entry() { return &m_entry; }

    // The caller's use of the PIN; none switches profile.
    void setAction(Action action) { m_action = std::move(action); }

Q_SIGNALS:
    void profileChanged();
    // The check succeeded: the dialog closes with the result true.
    void accepted();
    // The dialog's answer (DialogService).
    void finished(const QVariant &result);

private:
    std::optional<ProfileSummary> profile() const;
    QCoro::Task<void> run(QString pin);

    QString m_profileId;
    QString m_title;
    PinEntry m_entry;
    Action m_action;
};
