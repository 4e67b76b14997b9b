/*
 * Pairs the names of the spoken-audio texts with their Dutch wording, from the player's buttons to
 * chapter, sleep timer and duration texts. The skip lengths, 15 and 30 seconds, are part of the
 * wording, so they must change together with the steps the player takes.
 */
#include "l10n/l_nl.h"

using namespace Qt::StringLiterals;

// The Dutch texts of spoken audio: the listen player, listen now, the listen bar, audiobooks and podcasts.
QList<QPair<QString, QString>> LNl::listenTexts()
{
    // listenHoursMinutes takes hours before minutes: 1 and 35 give "1 u 35 min". listenMinuteOne
    // is complete without an argument.
    return {
        // The listen player's views.
        {u"listenBack15"_s, u"15 seconden terug"_s},
        {u"listenForward30"_s, u"30 seconden vooruit"_s},
        {u"listenPause"_s, u"Pauzeren"_s},
        {u"listenPlay"_s, u"Afspelen"_s},
        {u"listenStop"_s, u"Stoppen"_s},
        {u"listenChapterNumber"_s, u"Hoofdstuk %1"_s},
        {u"listenAudiobook"_s, u"Audioboek"_s},
        {u"listenGoToPodcast"_s, u"Naar de podcast"_s},
        {u"listenPreviousChapter"_s, u"Vorig hoofdstuk"_s},
        {u"listenNextChapter"_s, u"Volgend hoofdstuk"_s},
        {u"listenPlaybackSpeed"_s, u"Afspeelsnelheid"_s},
        {u"listenEndOfChapter"_s, u"Einde van het hoofdstuk"_s},
        {u"listenSleepTimer"_s, u"Slaaptimer"_s},
        {u"listenSleepOff"_s, u"Uit"_s},
        {u"listenMinuteOne"_s, u"1 minuut"_s},
        {u"listenMinutesOther"_s, u"%1 minuten"_s},
        {u"listenChapters"_s, u"Hoofdstukken"_s},
        {u"listenMinutesShort"_s, u"%1 min"_s},
        {u"listenHoursMinutes"_s, u"%1 u %2 min"_s},
    };
}
