#pragma once

#include "core/nav/keyed_rows.h"
#include "core/nav/page_state.h"
#include "core/net/api.h"
#include "core/records/me.h"

#include <QList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <optional>

class L;

// The profiles of the account, as GET /api/profiles gives them: the
// profiles in the server's order, the most the account may have and the
// age limits a profile may take.
struct ProfileList
{
    QList<ProfileSummary> profiles;
    int maxProfiles = 8;
    // None when the answer gives none: the page keeps the ones it has.
    std::optional<QList<int>> ages;

    // Throws MalformedAnswer for an answer that is no object, a profile
    // without a text id, or a count or age that is no number.
    static ProfileList fromJson(const Api::Answer &answer);
};

// The "Manage profiles" page: the account's profiles as cards, adding and
// editing them in the profile dialog, deleting them, setting, changing and
// removing their PINs, and the way to a profile's screen-time schedule.
// Every change is one request, followed by a reload of the list and of
// the account; a refused change is worded in the message bar.
class ManageProfilesScreenState : public PageState
{
    Q_OBJECT
    QML_ELEMENT
    // One map per profile: id, name, avatar, isKids, hasPin, isMain,
    // ageLine and `profile` (the ProfileSummary, for the avatar).
    // Matched by id, so a change touches only the cards it changes.
    Q_PROPERTY(KeyedRows *profiles READ cards CONSTANT)
    // A load succeeded: the cards stand (they stay under a later error).
    Q_PROPERTY(bool loaded READ loaded NOTIFY changed)
    // "Add profile" is offered.
    Q_PROPERTY(bool canAdd READ canAdd NOTIFY changed)
    // The account has the most profiles it may have.
    Q_PROPERTY(bool full READ full NOTIFY changed)
    // The error line (errorText of the error); empty without one.
    Q_PROPERTY(QString message READ message NOTIFY messageChanged)

public:
    static constexpr int defaultMaxProfiles = 8;
    static QList<int> defaultAges() { return {6, 9, 12, 14, 16}; }

    explicit ManageProfilesScreenState(QObject *parent = nullptr);

    const std::optional<QList<ProfileSummary>> &profiles() const { return m_profiles; }
    int maxProfiles() const { return m_maxProfiles; }
    const QList<int> &ages() const { return m_ages; }
    QVariantList profileList() const;
    KeyedRows *cards() const { return m_cards; }
    bool loaded() const { return m_profiles.has_value(); }
    bool canAdd() const { return m_profiles && m_profiles->size() < m_maxProfiles; }
    bool full() const { return m_profiles && m_profiles->size() >= m_maxProfiles; }
    QString message() const;

    // The first load (after the page's first frame).
    Q_INVOKABLE void start();
    // The profile dialog for a new profile, or for the profile at `index`.
    Q_INVOKABLE void add();
    Q_INVOKABLE void edit(int index);
    Q_INVOKABLE void remove(int index);
    Q_INVOKABLE void pin(int index);
    // The screen-time page of the profile at `index`, from the view `from`.
    Q_INVOKABLE void openScreenTime(int index, QObject *from);

    // GET /api/profiles; the list of a failed load stays.
    QCoro::Task<void> load();
    QCoro::Task<void> edit(std::optional<ProfileSummary> profile);
    QCoro::Task<void> del(ProfileSummary profile);
    QCoro::Task<void> pin(ProfileSummary profile);
    // Sends one change, then reloads the list and the account; a refusal
    // goes to the message bar, worded by profileError.
    QCoro::Task<void> run(QCoro::Task<Api::Answer> action, bool leavesProfile = false);

    static QString profileError(const L &l, const QString &code);
    // "Kids · up to 12", "Up to 16", "Everything".
    static QString ageLine(const L &l, const ProfileSummary &profile);

Q_SIGNALS:
    void changed();
    void messageChanged();

private:
    std::optional<ProfileSummary> at(int index) const;
    void apply(ProfileList list);

    std::optional<QList<ProfileSummary>> m_profiles;
    int m_maxProfiles = defaultMaxProfiles;
    QList<int> m_ages = defaultAges();
    KeyedRows *m_cards;
    bool m_started = false;
};
