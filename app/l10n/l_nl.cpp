#include "l10n/l_nl.h"

#include <QHash>

using namespace Qt::StringLiterals;

const LNl &LNl::instance()
{
    static const LNl texts;
    return texts;
}

// Every text without arguments, under the same names as in LEn.
const QList<QPair<QString, QString>> &LNl::texts() const
{
    static const QList<QPair<QString, QString>> table = {
        {u"appTitle"_s, u"Orvelo"_s},
        {u"cast"_s, u"Cast"_s},
        {u"scrollLeft"_s, u"Naar links"_s},
        {u"scrollRight"_s, u"Naar rechts"_s},
        // Connect and sign-in screens.
        {u"connectTitle"_s, u"Verbind met je server"_s},
        {u"connectIntro"_s, u"Vul het adres van je Orvelo-server in. Thuis is dat meestal het IP-adres."_s},
        {u"serverAddress"_s, u"Serveradres"_s},
        {u"serverAddressHint"_s, u"192.168.1.10 of media.example.com"_s},
        {u"connectButton"_s, u"Verbinden"_s},
        {u"signInTitle"_s, u"Inloggen bij %1"_s},
        {u"withCode"_s, u"Met een code"_s},
        {u"withPassword"_s, u"Met wachtwoord"_s},
        {u"otherServer"_s, u"Andere server"_s},
        {u"username"_s, u"Gebruikersnaam"_s},
        {u"password"_s, u"Wachtwoord"_s},
        {u"signInButton"_s, u"Inloggen"_s},
        {u"quickConnectIntro"_s, u"Ga op je telefoon of computer naar %1 en vul deze code in."_s},
        {u"quickConnectScan"_s, u"Of scan de QR-code met je telefoon."_s},
        {u"codeExpired"_s, u"Deze code is verlopen."_s},
        {u"newCode"_s, u"Nieuwe code"_s},
        {u"waitingForApproval"_s, u"Wachten op goedkeuring…"_s},
        {u"tryAgain"_s, u"Opnieuw"_s},
        // Profile picker and navigation shell.
        {u"whosWatching"_s, u"Wie kijkt er?"_s},
        {u"kidsLabel"_s, u"Kinderen"_s},
        {u"pinFor"_s, u"Pincode voor %1"_s},
        {u"navHome"_s, u"Home"_s},
        {u"navSearch"_s, u"Zoeken"_s},
        {u"navWatchlist"_s, u"Kijklijst"_s},
        {u"navLiveTv"_s, u"Live-tv"_s},
        {u"navRequests"_s, u"Verzoeken"_s},
        {u"navSettings"_s, u"Instellingen"_s},
        {u"navNotifications"_s, u"Meldingen"_s},
        {u"profileMenu"_s, u"Profielmenu"_s},
        {u"joinWatchParty"_s, u"Meekijken met een code"_s},
        {u"routeHome"_s, u"Je bent thuis: overgeschakeld naar de directe verbinding."_s},
        {u"routeOutside"_s, u"Overgeschakeld naar het externe adres."_s},
        {u"pageNotInBuild"_s, u"Deze pagina zit nog niet in deze versie."_s},
        {u"playerTitle"_s, u"Speler"_s},
        {u"updateAvailable"_s, u"Update beschikbaar"_s},
        {u"updateVersion"_s, u"Versie %1"_s},
        {u"updateLater"_s, u"Later"_s},
        {u"updateInstallNotInBuild"_s, u"Updates installeren zit nog niet in deze versie."_s},
        // Media tiles.
        {u"newSeason"_s, u"Nieuw seizoen"_s},
        {u"newEpisode"_s, u"Nieuwe aflevering"_s},
        // Item menu.
        {u"markWatched"_s, u"Markeer als bekeken"_s},
        {u"markAllWatched"_s, u"Alles markeren als bekeken"_s},
        {u"markUnwatched"_s, u"Markeer als niet bekeken"_s},
        {u"markAllUnwatched"_s, u"Alles markeren als niet bekeken"_s},
        {u"goToMovie"_s, u"Ga naar de film"_s},
        {u"goToSeries"_s, u"Ga naar de serie"_s},
        {u"itemDetails"_s, u"Details"_s},
        {u"addToWatchlist"_s, u"Op kijklijst zetten"_s},
        {u"removeFromContinue"_s, u"Verwijderen uit Verder kijken"_s},
        {u"markedWatched"_s, u"Gemarkeerd als bekeken"_s},
        {u"markedUnwatched"_s, u"Gemarkeerd als niet bekeken"_s},
        {u"addedToWatchlist"_s, u"Op je kijklijst gezet"_s},
        {u"removedFromContinue"_s, u"Verwijderd uit Verder kijken"_s},
        {u"seasonNumber"_s, u"Seizoen %1"_s},
        {u"markSeasonWatchedTitle"_s, u"Hele seizoen als bekeken markeren?"_s},
        {u"markSeasonUnwatchedTitle"_s, u"Hele seizoen als niet bekeken markeren?"_s},
        {u"seasonEpisodesZero"_s, u"Alle afleveringen"_s},
        {u"seasonEpisodesOne"_s, u"De aflevering"_s},
        {u"seasonEpisodesOther"_s, u"Alle %1 afleveringen"_s},
        {u"seasonWatchedText"_s, u"%1 van %2 worden als bekeken gemarkeerd, ook de afleveringen die je nog niet gezien hebt. Waar je in een aflevering gebleven was, vervalt."_s},
        {u"seasonWatchedTextOne"_s, u"%1 van %2 wordt als bekeken gemarkeerd, ook als je die nog niet gezien hebt. Waar je in de aflevering gebleven was, vervalt."_s},
        {u"seasonUnwatchedText"_s, u"%1 van %2 worden als niet bekeken gemarkeerd, en waar je in een aflevering gebleven was, vervalt."_s},
        {u"seasonUnwatchedTextOne"_s, u"%1 van %2 wordt als niet bekeken gemarkeerd, en waar je in de aflevering gebleven was, vervalt."_s},
        {u"markSeasonZero"_s, u"Ja, markeer het seizoen"_s},
        {u"markSeasonOne"_s, u"Ja, markeer 1 aflevering"_s},
        {u"markSeasonOther"_s, u"Ja, markeer alle %1 afleveringen"_s},
        {u"cancel"_s, u"Annuleren"_s},
        // Person and collection pages.
        {u"back"_s, u"Terug"_s},
        {u"personNotFound"_s, u"Deze persoon is niet gevonden."_s},
        {u"personBorn"_s, u"Geboren %1"_s},
        {u"personDied"_s, u"Overleden %1"_s},
        {u"readMore"_s, u"Lees meer"_s},
        {u"showLess"_s, u"Minder tonen"_s},
        {u"filterAll"_s, u"Alles"_s},
        {u"filterMovies"_s, u"Films"_s},
        {u"filterSeries"_s, u"Series"_s},
        {u"personOnServer"_s, u"Op deze server (%1)"_s},
        {u"personNothingOnServer"_s, u"Er staat nog niets met deze persoon op deze server."_s},
        {u"personAs"_s, u"als %1"_s},
        {u"personAlsoPlayed"_s, u"Speelde ook in"_s},
        {u"personAlsoPlayedNote"_s, u"Films en series die niet op deze server staan."_s},
        {u"creditSeries"_s, u"Serie"_s},
        {u"creditMovie"_s, u"Film"_s},
        {u"collectionTitlesOne"_s, u"1 titel"_s},
        {u"collectionTitlesOther"_s, u"%1 titels"_s},
        {u"collectionContinue"_s, u"Verder met %1"_s},
        {u"collectionPlay"_s, u"%1 afspelen"_s},
        {u"manage"_s, u"Beheren"_s},
        // Search page, music tiles and request candidates.
        {u"searchHint"_s, u"Films, series, afleveringen, artiesten…"_s},
        {u"searchNothingFound"_s, u"Niets gevonden voor “%1”."_s},
        {u"searchMovies"_s, u"Films"_s},
        {u"searchShows"_s, u"Series"_s},
        {u"searchEpisodes"_s, u"Afleveringen"_s},
        {u"searchMusicVideos"_s, u"Muziekvideo's"_s},
        {u"searchAlbums"_s, u"Albums"_s},
        {u"searchArtists"_s, u"Artiesten"_s},
        {u"searchSongs"_s, u"Nummers"_s},
        {u"searchOnServer"_s, u"Op %1"_s},
        {u"searchCandidates"_s, u"Nog niet op de server: vraag het aan"_s},
        {u"candidateSeries"_s, u"Serie"_s},
        {u"candidateMovie"_s, u"Film"_s},
        {u"requestTitle"_s, u"Aanvragen"_s},
        {u"close"_s, u"Sluiten"_s},
        // Photo albums and the photo viewer.
        {u"photosSlideshow"_s, u"Diavoorstelling"_s},
        {u"photosCountOne"_s, u"1 foto of video"_s},
        {u"photosCountOther"_s, u"%1 foto's en video's"_s},
        {u"photosEmpty"_s, u"Dit album is leeg."_s},
        {u"photosFolders"_s, u"Mappen"_s},
        {u"photosAlbums"_s, u"Albums"_s},
        {u"photosNoDate"_s, u"Geen datum"_s},
        {u"photosBack"_s, u"Terug"_s},
        // Date patterns (QLocale::toString) in this language.
        {u"dateMediumPattern"_s, u"d MMM yyyy"_s},
        {u"dateFullPattern"_s, u"dddd d MMMM yyyy"_s},
        // Library pages, the library PIN pad, views, sorting and filters.
        {u"libraryTitlesOne"_s, u"1 titel"_s},
        {u"libraryTitlesOther"_s, u"%1 titels"_s},
        {u"libraryFoldersOne"_s, u"1 map"_s},
        {u"libraryFoldersOther"_s, u"%1 mappen"_s},
        {u"libraryLockAgain"_s, u"Weer vergrendelen"_s},
        {u"libraryLockAgainTip"_s, u"Sluit deze bibliotheek meteen op dit apparaat; daarna is de pincode weer nodig."_s},
        {u"libraryAllTitles"_s, u"Alle titels"_s},
        {u"libraryRecommended"_s, u"Aanbevolen"_s},
        {u"libraryCollections"_s, u"Collecties · %1"_s},
        {u"libraryShuffleAll"_s, u"Alles shufflen"_s},
        {u"libraryNoMatch"_s, u"Niets past bij deze filters."_s},
        {u"libraryEmpty"_s, u"Deze bibliotheek is leeg."_s},
        {u"libraryNothingRecommended"_s, u"Nog niets om aan te bevelen."_s},
        {u"libraryRecentIn"_s, u"Recent toegevoegd in %1"_s},
        {u"libraryLocked"_s, u"Deze bibliotheek is vergrendeld. Tik de pincode in om hem op dit apparaat te openen."_s},
        {u"libraryPinTooMany"_s, u"Te vaak een verkeerde pincode. Wacht een minuut en probeer het opnieuw."_s},
        {u"libraryPinWrong"_s, u"Die pincode klopt niet."_s},
        {u"viewSmaller"_s, u"Kleinere tegels"_s},
        {u"viewLarger"_s, u"Grotere tegels"_s},
        {u"viewGrid"_s, u"Tegels"_s},
        {u"viewBanner"_s, u"Banners"_s},
        {u"viewList"_s, u"Lijst"_s},
        {u"viewDetails"_s, u"Details"_s},
        {u"columnTitle"_s, u"Titel"_s},
        {u"columnYear"_s, u"Jaar"_s},
        {u"columnRuntime"_s, u"Duur"_s},
        {u"columnResolution"_s, u"Beeld"_s},
        {u"columnRating"_s, u"Score"_s},
        {u"columnAdded"_s, u"Toegevoegd"_s},
        {u"columnWatched"_s, u"Gezien"_s},
        {u"sortLabel"_s, u"Sorteren"_s},
        {u"sortTitle"_s, u"Titel"_s},
        {u"sortArtist"_s, u"Artiest"_s},
        {u"sortName"_s, u"Naam"_s},
        {u"sortAdded"_s, u"Recent toegevoegd"_s},
        {u"sortYear"_s, u"Jaar"_s},
        {u"sortTaken"_s, u"Datum gemaakt"_s},
        {u"sortRating"_s, u"Beoordeling"_s},
        {u"sortRuntime"_s, u"Langste"_s},
        {u"sortResolution"_s, u"Beste beeld"_s},
        {u"sortWatched"_s, u"Ongezien eerst"_s},
        {u"sortReversedTip"_s, u"Omgekeerde volgorde (druk voor normaal)"_s},
        {u"sortNormalTip"_s, u"Normale volgorde (druk om om te draaien)"_s},
        {u"filterWatched"_s, u"Bekeken"_s},
        {u"filterUnwatched"_s, u"Niet bekeken"_s},
        {u"filterInProgress"_s, u"Bezig"_s},
        {u"filterAllGenres"_s, u"Alle genres"_s},
        {u"filterDecade"_s, u"Decennium"_s},
        {u"filterAnyDecade"_s, u"Elk decennium"_s},
        {u"filterDecadeOf"_s, u"Jaren %1"_s},
        {u"filterRating"_s, u"Beoordeling"_s},
        {u"filterAnyRating"_s, u"Elke beoordeling"_s},
        {u"filterRatingFrom"_s, u"%1 of hoger"_s},
        {u"filterAge"_s, u"Leeftijd"_s},
        {u"filterAnyAge"_s, u"Elke leeftijd"_s},
        {u"filterAllAges"_s, u"Alle leeftijden"_s},
        {u"filterUpTo"_s, u"Tot en met %1"_s},
        {u"filterAdded"_s, u"Toegevoegd"_s},
        {u"filterAnyTime"_s, u"Altijd"_s},
        {u"filterLastDay"_s, u"Afgelopen dag"_s},
        {u"filterLastDays"_s, u"Afgelopen %1 dagen"_s},
        {u"facetResolution"_s, u"Resolutie"_s},
        {u"facetCodec"_s, u"Videocodec"_s},
        {u"clearFilters"_s, u"Filters wissen"_s},
        {u"textDialogOk"_s, u"OK"_s},
        {u"watchlistDefault"_s, u"Kijklijst"_s},
        {u"watchlistHeading"_s, u"Kijklijst"_s},
        {u"watchlistTitlesOne"_s, u"1 titel"_s},
        {u"watchlistTitlesOther"_s, u"%1 titels"_s},
        {u"watchlistNew"_s, u"Nieuwe lijst"_s},
        {u"watchlistName"_s, u"Naam van de lijst"_s},
        {u"watchlistRename"_s, u"Lijst hernoemen"_s},
        {u"watchlistDelete"_s, u"Lijst verwijderen"_s},
        {u"watchlistDeleteTitle"_s, u"%1 verwijderen?"_s},
        {u"watchlistDeleteText"_s, u"De titels blijven in je bibliotheek."_s},
        {u"watchlistDeleteConfirm"_s, u"Verwijderen"_s},
        {u"watchlistShare"_s, u"Lijst delen"_s},
        {u"watchlistShareSwitch"_s, u"Delen met een link"_s},
        {u"watchlistShareText"_s, u"Iedereen met een account op deze server kan de link openen. Uitzetten maakt de link ongeldig."_s},
        {u"watchlistCopyLink"_s, u"Link kopiëren"_s},
        {u"watchlistClose"_s, u"Sluiten"_s},
        {u"watchlistAddTo"_s, u"Aan lijst toevoegen"_s},
        {u"watchlistEmptyDefault"_s, u"Je kijklijst is leeg. Voeg titels toe vanaf hun pagina."_s},
        {u"watchlistEmptyList"_s, u"Deze lijst is leeg. Voeg titels toe vanaf hun pagina."_s},
        // Home page.
        {u"homeContinue"_s, u"Verder kijken"_s},
        {u"homeWatchlist"_s, u"Mijn kijklijst"_s},
        {u"homeNewIn"_s, u"Nieuw in %1"_s},
        {u"homeNothing"_s, u"Nog niets te zien. Voeg een bibliotheek toe op de server."_s},
        {u"homeYearInReview"_s, u"Jouw %1 in beeld"_s},
        {u"homeFrom"_s, u"Van %1"_s},
        {u"homeEverythingFrom"_s, u"Alles van %1"_s},
        {u"homePlay"_s, u"Afspelen"_s},
        {u"homeMoreInfo"_s, u"Meer info"_s},
        {u"homeMinutes"_s, u"%1 min"_s},
    };
    return table;
}

QString LNl::wrappedHoursShort(const QString &n) const
{
    return u"%1 u"_s.arg(n);
}

QString LNl::wrappedListenKicker(int books, int episodes) const
{
    return plural(books, u"1 boek"_s, u"%1 boeken"_s) + u", "_s
           + plural(episodes, u"1 podcastaflevering"_s, u"%1 podcastafleveringen"_s);
}

QString LNl::themeName(const QString &id) const
{
    static const QHash<QString, QString> names = {
        {u"orvelo"_s, u"Orvelo"_s},     {u"crimson"_s, u"Rood-zwart"_s}, {u"midnight"_s, u"Middernacht"_s},
        {u"emerald"_s, u"Smaragd"_s},   {u"neon"_s, u"Neon"_s},          {u"daylight"_s, u"Daglicht"_s},
        {u"rose"_s, u"Rood-wit"_s},     {u"ocean"_s, u"Oceaan"_s},       {u"sage"_s, u"Salie"_s},
        {u"lavender"_s, u"Lavendel"_s},
    };
    return names.value(id, id);
}

QString LNl::langName(const QString &code) const
{
    static const QHash<QString, QString> names = {
        {u"nl"_s, u"Nederlands"_s}, {u"en"_s, u"Engels"_s},   {u"de"_s, u"Duits"_s},
        {u"fr"_s, u"Frans"_s},      {u"es"_s, u"Spaans"_s},   {u"it"_s, u"Italiaans"_s},
        {u"ja"_s, u"Japans"_s},
    };
    return names.value(code, code);
}
