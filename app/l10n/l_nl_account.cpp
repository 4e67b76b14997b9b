/*
 * Supplies the Dutch wording of the account pages as a list of pairs, the name of a text first and
 * its wording second. Texts are looked up by that name, so it must stay as it is when only the
 * wording changes. Markers such as %1 remain in the wording until a value is put in with
 * QString::arg.
 */
#include "l10n/l_nl.h"

using namespace Qt::StringLiterals;

// The Dutch texts of the account pages: history, notifications, devices, newsletter and home layout.
QList<QPair<QString, QString>> LNl::accountTexts()
{
    // In historyHours the week's number is %1 and the month's is %2: 5 and 20 give "5 u deze week
    // · 20 u deze maand". QString::arg fills the lowest marker first, so chained calls must pass
    // the week first. notifyNewEpisodesOne has its number written out and takes no argument; its
    // counterpart takes the count.
    return {
        // Watch history.
        {u"historyHours"_s, u"%1 u deze week \u00B7 %2 u deze maand"_s},
        {u"historyEmpty"_s, u"Je hebt nog niets gekeken."_s},
        // Notifications.
        {u"notifyTitle"_s, u"Meldingen"_s},
        {u"notifyClearAll"_s, u"Alles wissen"_s},
        {u"notifyNone"_s, u"Geen meldingen."_s},
        {u"notifyFollowing"_s, u"Volgend"_s},
        {u"notifyNew"_s, u"Nieuw"_s},
        {u"notifyUnfollow"_s, u"Niet meer volgen"_s},
        {u"notifyNewEpisodesOne"_s, u"1 nieuwe aflevering"_s},
        {u"notifyNewEpisodesOther"_s, u"%1 nieuwe afleveringen"_s},
        // My devices.
        {u"devicesThisDevice"_s, u"Dit apparaat"_s},
        {u"devicesLastSeen"_s, u"Laatst gezien %1"_s},
        {u"devicesRename"_s, u"Naam wijzigen"_s},
        {u"devicesName"_s, u"Apparaatnaam"_s},
        {u"devicesRemove"_s, u"Verwijderen"_s},
        {u"devicesRemoveAsk"_s, u"%1 verwijderen?"_s},
        {u"devicesRemoveText"_s, u"Dit apparaat wordt afgemeld."_s},
        // The newsletter.
        {u"newsletterNoEmail"_s, u"Voeg een e-mailadres toe om de nieuwsbrief te ontvangen."_s},
        {u"newsletterChangeEmail"_s, u"E-mail wijzigen"_s},
        {u"newsletterEmail"_s, u"E-mail"_s},
        // The home layout.
        {u"homeLayoutIntro"_s, u"Kies welke rijen op de startpagina staan en in welke volgorde."_s},
        {u"homeLayoutRows"_s, u"Rijen"_s},
        {u"homeLayoutLibraries"_s, u"Bibliotheken"_s},
        {u"homeLayoutMoveUp"_s, u"Omhoog"_s},
        {u"homeLayoutMoveDown"_s, u"Omlaag"_s},
        {u"homeLayoutContinue"_s, u"Verder kijken"_s},
        {u"homeLayoutWatchlist"_s, u"Mijn kijklijst"_s},
        {u"homeLayoutAGenre"_s, u"een genre"_s},
        {u"homeLayoutAnActor"_s, u"een acteur"_s},
        {u"homeLayoutSeasonal"_s, u"Seizoensfavorieten"_s},
        {u"homeLayoutCollection"_s, u"Onderdeel van %1"_s},
        {u"homeLayoutRecent"_s, u"Recent toegevoegd in %1"_s},
    };
}
