/*
 * Turns the JSON objects of a watch party into plain records, one reader per object. Optional keys
 * fall back to empty, false or zero values, while a missing required key makes the whole record
 * fail instead of giving a half-filled one.
 */
#include "playback/party/party_records.h"

#include "core/records/json_reader.h"

using namespace Qt::StringLiterals;

PartyState PartyState::fromJson(const QJsonObject &object)
{
    const JsonReader reader(object, u"party state"_s);
    PartyState state;
    state.itemId = reader.requiredText(u"itemId"_s, JsonReader::Length::Whole);
    state.playing = reader.boolean(u"playing"_s, false);
    state.position = reader.number(u"position"_s, 0);
    state.serverTime = reader.integer(u"serverTime"_s, 0);
    return state;
}

PartyMember PartyMember::fromJson(const QJsonObject &object)
{
    const JsonReader reader(object, u"party member"_s);
    // Read only for its check: a member without a profile id is refused, though the record doesn't
    // keep the id.
    reader.requiredText(u"profileId"_s, JsonReader::Length::Whole);
    return {reader.text(u"name"_s, QString()), reader.boolean(u"host"_s, false)};
}

PartyChat PartyChat::fromJson(const QJsonObject &object)
{
    const JsonReader reader(object, u"party chat"_s);
    // Unlike a member's, the sender's id may be missing here; the line is then kept with an empty
    // id.
    return {reader.text(u"profileId"_s, QString(), JsonReader::Length::Whole), reader.text(u"name"_s, QString()),
            reader.text(u"text"_s, QString())};
}

PartyInvitee PartyInvitee::fromJson(const QJsonObject &object)
{
    const JsonReader reader(object, u"invitee"_s);
    const auto id = reader.anyText(u"id"_s, JsonReader::Length::Whole);
    // An absent id and an empty one both fail. The dereference below relies on fail() not
    // returning.
    if (!id || id->isEmpty())
        reader.fail(u"id"_s, u"missing"_s);
    return {reader.text(u"account"_s, QString()), *id, reader.text(u"name"_s, QString()),
            reader.boolean(u"present"_s, false)};
}

const QStringList &partyReactions()
{
    // Built once at the first call, so the returned reference stays valid for later callers.
    static const QStringList reactions{
        u"😂"_s, u"😮"_s, u"😍"_s, u"😱"_s, u"👏"_s, u"🔥"_s, u"😢"_s, u"🍿"_s,
    };
    return reactions;
}
