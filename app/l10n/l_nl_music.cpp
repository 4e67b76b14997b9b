/*
 * Pairs the names of the music texts with their Dutch wording, for browsing, sorting and the play
 * queue, and for the messages shown when sound fails. Those audio messages are whole sentences
 * without a marker, so they have no place for a cause or a title.
 */
#include "l10n/l_nl.h"

using namespace Qt::StringLiterals;

// The Dutch texts of music: the library, album and artist pages, now playing and the mini player.
QList<QPair<QString, QString>> LNl::musicTexts()
{
    // A count of songs has two forms: musicSongsOne is fixed at "1 nummer", while musicSongsOther
    // takes the number, so 12 gives "12 nummers". Both must be kept when either is reworded.
    return {
        {u"musicShuffle"_s, u"Shuffle"_s},
        {u"musicEmpty"_s, u"Nog geen muziek in deze bibliotheek."_s},
        {u"musicRecentlyPlayed"_s, u"Onlangs gespeeld"_s},
        {u"musicRecentlyAdded"_s, u"Nieuw toegevoegd"_s},
        {u"musicAlbums"_s, u"Albums"_s},
        {u"musicArtists"_s, u"Artiesten"_s},
        {u"musicSortAdded"_s, u"Nieuwste"_s},
        {u"musicSortTitle"_s, u"Titel"_s},
        {u"musicSortArtist"_s, u"Artiest"_s},
        {u"musicSortYear"_s, u"Jaar"_s},
        {u"musicAllGenres"_s, u"Alle genres"_s},
        {u"musicSongsOne"_s, u"1 nummer"_s},
        {u"musicSongsOther"_s, u"%1 nummers"_s},
        {u"musicPlay"_s, u"Afspelen"_s},
        {u"musicMoreFrom"_s, u"Meer van %1"_s},
        {u"musicPopular"_s, u"Populair"_s},
        {u"musicPlayNext"_s, u"Hierna afspelen"_s},
        {u"musicAddToQueue"_s, u"Aan wachtrij toevoegen"_s},
        {u"musicPrevious"_s, u"Vorige"_s},
        {u"musicPause"_s, u"Pauzeren"_s},
        {u"musicNext"_s, u"Volgende"_s},
        {u"musicRepeat"_s, u"Herhalen"_s},
        {u"musicQueue"_s, u"Wachtrij"_s},
        {u"audioNoOutput"_s, u"Geen geluid: er kon geen geluidsuitvoer worden geopend."_s},
        {u"audioStopped"_s, u"Afspelen gestopt: het geluid kon niet worden afgespeeld."_s},
        {u"audioBrokenOff"_s, u"De stream brak af voor het einde."_s},
    };
}
