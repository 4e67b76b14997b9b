/*
 * Gives the English wording for music pages and playback, plus three audio messages about sound
 * that fails, as a new list of pairs on each call.
 */
#include "l10n/l_en.h"

using namespace Qt::StringLiterals;

// The English texts of music: the library, album and artist pages, now playing and the mini player.
QList<QPair<QString, QString>> LEn::musicTexts()
{
    // A sort name says what is sorted on and its text what the listener sees, so musicSortAdded
    // reads "Newest". The song count has two forms: musicSongsOne is complete as it stands, while
    // musicSongsOther turns 12 into "12 songs". 0 belongs to the other form under L's plural rule.
    return {
        {u"musicShuffle"_s, u"Shuffle"_s},
        {u"musicEmpty"_s, u"No music in this library yet."_s},
        {u"musicRecentlyPlayed"_s, u"Recently played"_s},
        {u"musicRecentlyAdded"_s, u"Recently added"_s},
        {u"musicAlbums"_s, u"Albums"_s},
        {u"musicArtists"_s, u"Artists"_s},
        {u"musicSortAdded"_s, u"Newest"_s},
        {u"musicSortTitle"_s, u"Title"_s},
        {u"musicSortArtist"_s, u"Artist"_s},
        {u"musicSortYear"_s, u"Year"_s},
        {u"musicAllGenres"_s, u"All genres"_s},
        {u"musicSongsOne"_s, u"1 song"_s},
        {u"musicSongsOther"_s, u"%1 songs"_s},
        {u"musicPlay"_s, u"Play"_s},
        {u"musicMoreFrom"_s, u"More from %1"_s},
        {u"musicPopular"_s, u"Popular"_s},
        {u"musicPlayNext"_s, u"Play next"_s},
        {u"musicAddToQueue"_s, u"Add to queue"_s},
        {u"musicPrevious"_s, u"Previous"_s},
        {u"musicPause"_s, u"Pause"_s},
        {u"musicNext"_s, u"Next"_s},
        {u"musicRepeat"_s, u"Repeat"_s},
        {u"musicQueue"_s, u"Queue"_s},
        {u"audioNoOutput"_s, u"No sound: no audio output could be opened."_s},
        {u"audioStopped"_s, u"Playback stopped: the sound could not be played."_s},
        {u"audioBrokenOff"_s, u"The stream broke off before its end."_s},
    };
}
