/*
 * Gives the English wording for the controls and time labels of spoken audio, as a new list of
 * name and text pairs on each call.
 */
#include "l10n/l_en.h"

using namespace Qt::StringLiterals;

// The English texts of spoken audio: the listen player, listen now, the listen bar, audiobooks and podcasts.
QList<QPair<QString, QString>> LEn::listenTexts()
{
    // The 15 and 30 seconds are fixed words, so another skip length needs another text. Lengths
    // take plain numbers: 75 minutes is 1 and 15 in listenHoursMinutes, "1 h 15 min".
    return {
        // The listen player's views.
        {u"listenBack15"_s, u"Back 15 seconds"_s},
        {u"listenForward30"_s, u"Forward 30 seconds"_s},
        {u"listenPause"_s, u"Pause"_s},
        {u"listenPlay"_s, u"Play"_s},
        {u"listenStop"_s, u"Stop"_s},
        {u"listenChapterNumber"_s, u"Chapter %1"_s},
        {u"listenAudiobook"_s, u"Audiobook"_s},
        {u"listenGoToPodcast"_s, u"Go to the podcast"_s},
        {u"listenPreviousChapter"_s, u"Previous chapter"_s},
        {u"listenNextChapter"_s, u"Next chapter"_s},
        {u"listenPlaybackSpeed"_s, u"Playback speed"_s},
        {u"listenEndOfChapter"_s, u"End of chapter"_s},
        {u"listenSleepTimer"_s, u"Sleep timer"_s},
        {u"listenSleepOff"_s, u"Off"_s},
        {u"listenMinuteOne"_s, u"1 minute"_s},
        {u"listenMinutesOther"_s, u"%1 minutes"_s},
        {u"listenChapters"_s, u"Chapters"_s},
        {u"listenMinutesShort"_s, u"%1 min"_s},
        {u"listenHoursMinutes"_s, u"%1 h %2 min"_s},
    };
}
