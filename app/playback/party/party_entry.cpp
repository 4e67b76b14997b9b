/*
 * Gives QML one shared object, built on first use, that hands the join-by-code flow to launch()
 * with the caller's context.
 */
#include "playback/party/party_entry.h"

#include "core/nav/launch.h"
#include "core/nav/qml_singleton.h"
#include "playback/party/join_dialog_state.h"

PartyEntry &PartyEntry::instance()
{
    static PartyEntry entry;
    return entry;
}

PartyEntry *PartyEntry::create(QQmlEngine *, QJSEngine *)
{
    return cppOwnedSingleton(&instance());
}

void PartyEntry::joinWithCode(QObject *context)
{
    launch(joinPartyWithCode(context));
}
