#pragma once

#include <QJsonObject>
#include <QMetaType>
#include <QString>
#include <QStringList>

// The records of a watch party as the server and its socket describe them.
// Readers follow the house rules (JsonReader): a missing or null key takes
// its default, a key of another JSON type makes the record malformed
// (MalformedAnswer).

// The shared play state: `position` (seconds) is where playback stood at
// `serverTime` (milliseconds since the Unix epoch on the server's clock).
struct PartyState
{
    QString itemId; // empty: no item named
    bool playing = false;
    double position = 0;
    qint64 serverTime = 0; // 0: the server gave none

    // "itemId" (text) is required; "playing", "position" and "serverTime"
    // (cut to an integer) are optional.
    static PartyState fromJson(const QJsonObject &object);
    bool operator==(const PartyState &) const = default;
};

struct PartyMember
{
    QString name;
    bool host = false;

    // "profileId" (text) is required; "name" and "host" are optional.
    static PartyMember fromJson(const QJsonObject &object);
    bool operator==(const PartyMember &) const = default;
};

struct PartyChat
{
    QString profileId; // the sender's
    QString name;      // the sender's
    QString text;

    static PartyChat fromJson(const QJsonObject &object);
    bool operator==(const PartyChat &) const = default;
};

// A profile that may be invited to a party.
struct PartyInvitee
{
    QString account;
    QString id;
    QString name;
    bool present = false; // already in the party

    // "id" of any JSON type in its text form (required), "name",
    // "account" and "present" optional.
    static PartyInvitee fromJson(const QJsonObject &object);
    bool operator==(const PartyInvitee &) const = default;
};

// What the party client publishes to its listeners. Events that carry
// nothing tell the listener to read the client's fields again.
struct PartyEvent
{
    enum class Kind { State, Members, Chat, React, Settings, SlowDown, Ended };

    Kind kind = Kind::State;
    PartyState state;   // State
    QString name;       // React: who reacted
    QString emoji;      // React
};

// The reactions a member can send, in the order the panel shows them.
const QStringList &partyReactions();

Q_DECLARE_METATYPE(PartyEvent)
