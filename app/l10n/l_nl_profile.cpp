/*
 * Pairs the names of the texts for profiles, screen time and the linked server with their Dutch
 * wording. The prefix of a name tells its group: prof, st or linked. Some texts spell out a rule
 * in words, such as the length of a pincode, and others leave markers for a name, an age or a
 * number of minutes. A limit that is spelled out does not follow the code that enforces it, so
 * both have to change together.
 */
#include "l10n/l_nl.h"

using namespace Qt::StringLiterals;

// The Dutch texts of profile management, screen-time schedules and the linked server page.
QList<QPair<QString, QString>> LNl::profileTexts()
{
    // profBadPin states 4 digits and profBadName 1 to 40 characters as fixed words. stUsed takes
    // the minutes watched before the minutes allowed: 45 and 120 give "Vandaag: 45 van 120 min
    // gekeken", and swapped values would still read as a valid sentence. stHoursMin likewise takes
    // hours first, so 1 and 30 give "1 u 30 min". The plus sign of stPlus belongs to the wording:
    // pass 15, not "+15".
    return {
        // Profile management.
        {u"profTitle"_s, u"Profielen beheren"_s},
        {u"profAdd"_s, u"Profiel toevoegen"_s},
        {u"profAtMost"_s, u"Dit account heeft het maximale aantal profielen."_s},
        {u"profMain"_s, u"Hoofdprofiel"_s},
        {u"profKidsUpTo"_s, u"Kinderen · tot en met %1"_s},
        {u"profUpTo"_s, u"Tot en met %1"_s},
        {u"profEverything"_s, u"Alles"_s},
        {u"profPin"_s, u"Pincode"_s},
        {u"profScreenTime"_s, u"Schermtijd"_s},
        {u"profDelete"_s, u"Profiel verwijderen"_s},
        {u"profBadPin"_s, u"Een pincode heeft 4 cijfers."_s},
        {u"profBadName"_s, u"Een naam heeft 1 tot 40 tekens."_s},
        {u"profEdit"_s, u"Profiel bewerken"_s},
        {u"profName"_s, u"Naam"_s},
        {u"profColour"_s, u"Kleur"_s},
        {u"profMainLine"_s, u"Het hoofdprofiel beheert het account en ziet altijd alles."_s},
        {u"profKids"_s, u"Kinderprofiel"_s},
        {u"profKidsLine"_s, u"Een eenvoudigere app met alleen titels tot de leeftijd hieronder."_s},
        {u"profAgeLimit"_s, u"Leeftijdsgrens"_s},
        {u"profDeleteAsk"_s, u"%1 verwijderen?"_s},
        {u"profDeleteText"_s, u"De voortgang, lijsten en meldingen van dit profiel worden ook verwijderd."_s},
        {u"profRemove"_s, u"Verwijderen"_s},
        {u"profHasPin"_s, u"Dit profiel heeft een pincode."_s},
        {u"profRemovePin"_s, u"Pincode verwijderen"_s},
        {u"profChangePin"_s, u"Pincode wijzigen"_s},
        {u"profNewPin"_s, u"Nieuwe pincode"_s},
        {u"profRepeatPin"_s, u"Herhaal pincode"_s},
        {u"profPinsDiffer"_s, u"De pincodes zijn niet gelijk."_s},
        // The screen-time schedule.
        {u"stTitle"_s, u"Schermtijd · %1"_s},
        {u"stUsed"_s, u"Vandaag: %1 van %2 min gekeken"_s},
        {u"stPerDay"_s, u"Kijktijd per dag"_s},
        {u"stWeekdays"_s, u"Maandag t/m vrijdag"_s},
        {u"stWeekend"_s, u"Zaterdag en zondag"_s},
        {u"stNoLimit"_s, u"Geen limiet"_s},
        {u"stBedtime"_s, u"Bedtijd"_s},
        {u"stBedtimeFrom"_s, u"Bedtijd vanaf"_s},
        {u"stNoBedtime"_s, u"Geen bedtijd"_s},
        {u"stUntil"_s, u"Tot"_s},
        {u"stWeekendBedtime"_s, u"Bedtijd op vrijdag en zaterdag"_s},
        {u"stSameDays"_s, u"Zelfde als andere dagen"_s},
        {u"stToday"_s, u"Vandaag"_s},
        {u"stPlus"_s, u"+%1 min"_s},
        {u"stNoBedtimeTonight"_s, u"Vanavond geen bedtijd"_s},
        {u"stNoBedtimeDone"_s, u"Vanavond geen bedtijd."_s},
        {u"stExtraDone"_s, u"%1 minuten extra voor vandaag."_s},
        {u"stMin"_s, u"%1 min"_s},
        {u"stHours"_s, u"%1 u"_s},
        {u"stHoursMin"_s, u"%1 u %2 min"_s},
        // The linked server page.
        {u"linkedKicker"_s, u"Gekoppelde server"_s},
        {u"linkedUnreachable"_s, u"%1 is nu niet bereikbaar. Probeer het later nog eens."_s},
        {u"linkedShares"_s, u"%1 deelt deze bibliotheken met jou. Ze spelen af vanaf daar, via je eigen server."_s},
        {u"linkedTitlesOne"_s, u"1 titel"_s},
        {u"linkedTitlesOther"_s, u"%1 titels"_s},
    };
}
