#pragma once

#include "core/nav/page_state.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <chrono>
#include <memory>
#include <optional>

class Api;
class PartyClient;
class PartyReactions;
class PlayerScreenState;
struct PartyEvent;
struct PartyState;

// The player page's part in a watch party: starting and sharing a party,
// joining one when the page opens with a code, following the shared play
// state, leaving or ending, the party panel, the floating reactions and the
// host-only note. The page state owns it (state.watchParty in QML) and asks
// it before it plays, seeks or moves to another item.
class PlayerParty : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A part of the player page")
    Q_MOC_INCLUDE("playback/party/party_client.h")
    Q_MOC_INCLUDE("playback/party/party_reactions.h")
    // The party this page takes part in, or null.
    Q_PROPERTY(PartyClient *client READ client NOTIFY changed)
    Q_PROPERTY(bool panelOpen READ panelOpen NOTIFY changed)
    Q_PROPERTY(int unreadChat READ unreadChat NOTIFY changed)
    // The buttons at the end of the title row, in order: "watchTogether",
    // "members" and "cast".
    Q_PROPERTY(QStringList socialButtons READ socialButtons NOTIFY changed)
    // The member button's label: the member count (at least 1) and
    // " watching".
    Q_PROPERTY(QString membersLabel READ membersLabel NOTIFY changed)
    Q_PROPERTY(PartyReactions *reactions READ reactions CONSTANT)

public:
    // The party's timings; tests shorten them.
    struct Timings
    {
        std::chrono::milliseconds reactionLife{2600}; // a floating reaction stands this long
        std::chrono::milliseconds hostOnlyNote{2000}; // the host-only note stands this long
        double drift = 2.5; // seconds apart from the party before the page seeks
    };
    static Timings timings;

    // A child of `page`.
    explicit PlayerParty(PlayerScreenState &page);

    PartyClient *client() const;
    bool panelOpen() const { return m_panelOpen; }
    int unreadChat() const { return m_unreadChat; }
    QStringList socialButtons() const;
    QString membersLabel() const;
    PartyReactions *reactions() const { return m_reactions; }
    // Whether a watch party plays along (no speed of its own then).
    bool inParty() const { return !m_client.isNull(); }

    // "Watch together": makes a party for this item, joins it and shows
    // the share dialog (completes when the dialog closed). A party made
    // after the page closed is ended at once.
    Q_INVOKABLE void start();
    QCoro::Task<void> create();
    // The share dialog of the current party; the controls show again when
    // it closes.
    Q_INVOKABLE void share();
    QCoro::Task<void> showShare();
    // Makes `client` (a child of this part) the page's party, listens to
    // its events and connects it.
    void attach(PartyClient *client);
    // Joins the party with `code` before the first stream start: the
    // position to start at (the party's, not below 0), or none when the
    // party cannot be joined (its message is shown).
    QCoro::Task<std::optional<double>> join(QString code);
    // The page's listener on the party's events.
    void onEvent(const PartyEvent &event);
    // Brings the page in line with the shared state: another item replaces
    // the page; a drift of more than `drift` seconds seeks silently; the
    // play state follows in the engine. Nothing is sent back.
    void follow(const PartyState &state);
    // Leaves the party, or ends it for everyone (the host's end removes it
    // on the server); playback goes on alone.
    QCoro::Task<void> leave(bool end = false);
    Q_INVOKABLE void leaveParty();
    Q_INVOKABLE void endParty();
    Q_INVOKABLE void togglePanel();
    // Tells a guest that only the host may control playback.
    void hostOnlyNote();
    // Whether the party decides the move to another item, so the caller
    // must not move on itself (the up-next card's play action, the next
    // button, the countdown and the end of the file ask it first):
    // - outside a party: false;
    // - a guest of a host-only party never changes the item alone: true
    //   (with the host-only note when the user asked, `byUser`); the page
    //   waits for the host's state;
    // - a member who may control: with `itemId` the party moves to it
    //   (playing, at 0) and the page is replaced by it with no automatic
    //   plays counted: true; without an item id (none known yet): false.
    bool takesNext(const QString &itemId, bool byUser);
    // The party's share of a play change and a seek: false when this
    // member may not control the party (the note is shown, a pending
    // position dropped), else the change is sent to the party first.
    bool letsPlay(bool playing);
    bool letsSeek(double target);
    // A party whose last known state is paused.
    bool paused() const;
    // The code of the party the page takes part in; empty outside one.
    QString code() const;
    // Closing the page: the party goes on without this member.
    void close();

Q_SIGNALS:
    // Any of the part's values may have changed (also on every repaint of
    // the page).
    void changed();

private:
    using Guard = PageState::Guard;
    QCoro::Task<void> runCreate(Guard page);
    QCoro::Task<void> runShare(Guard page);
    QCoro::Task<std::optional<double>> runJoin(Guard page, QString code);
    QCoro::Task<void> runLeave(Guard page, bool end);
    // Removes a party that no page takes part in; failures are ignored.
    static QCoro::Task<void> discard(std::shared_ptr<Api> api, QString code);
    void cancelSubscription();

    PlayerScreenState &m_page;
    QPointer<PartyClient> m_client;
    QList<QMetaObject::Connection> m_subscription;
    bool m_panelOpen = false;
    int m_unreadChat = 0;
    PartyReactions *m_reactions; // a child of this part
    bool m_creating = false;
};
