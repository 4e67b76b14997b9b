/*
 * Gives the English wording for managing profiles, setting their screen time and viewing a linked
 * server's libraries. The prefixes prof, st and linked keep the three groups apart, and each call
 * returns a new list of name and text pairs. Texts with a middle dot hold the character itself, so
 * the file must stay UTF-8.
 */
#include "l10n/l_en.h"

using namespace Qt::StringLiterals;

// The English texts of profile management, screen-time schedules and the linked server page.
QList<QPair<QString, QString>> LEn::profileTexts()
{
    // The PIN's 4 digits and the name's 1 to 40 characters are fixed words, so a change to either
    // limit has to be made here too. Durations have three shapes: 45 minutes fits stMin as "45
    // min", 120 fits stHours as "2 h" and 90 fits stHoursMin as "1 h 30 min". stPlus brings its
    // own plus sign, so 15 gives "+15 min" and a signed number would show two. stNoBedtimeTonight
    // and stNoBedtimeDone differ only in the closing full stop: one is a label, the other a
    // sentence.
    return {
        // Profile management.
        {u"profTitle"_s, u"Manage profiles"_s},
        {u"profAdd"_s, u"Add profile"_s},
        {u"profAtMost"_s, u"This account has the most profiles it may have."_s},
        {u"profMain"_s, u"Main profile"_s},
        {u"profKidsUpTo"_s, u"Kids · up to %1"_s},
        {u"profUpTo"_s, u"Up to %1"_s},
        {u"profEverything"_s, u"Everything"_s},
        {u"profPin"_s, u"PIN"_s},
        {u"profScreenTime"_s, u"Screen time"_s},
        {u"profDelete"_s, u"Delete profile"_s},
        {u"profBadPin"_s, u"A PIN has 4 digits."_s},
        {u"profBadName"_s, u"A name has 1 to 40 characters."_s},
        {u"profEdit"_s, u"Edit profile"_s},
        {u"profName"_s, u"Name"_s},
        {u"profColour"_s, u"Colour"_s},
        {u"profMainLine"_s, u"The main profile manages the account and always sees everything."_s},
        {u"profKids"_s, u"Kids profile"_s},
        {u"profKidsLine"_s, u"A simpler app with only titles up to the age below."_s},
        {u"profAgeLimit"_s, u"Age limit"_s},
        {u"profDeleteAsk"_s, u"Delete %1?"_s},
        {u"profDeleteText"_s, u"Its progress, lists and notifications are deleted too."_s},
        {u"profRemove"_s, u"Remove"_s},
        {u"profHasPin"_s, u"This profile has a PIN."_s},
        {u"profRemovePin"_s, u"Remove PIN"_s},
        {u"profChangePin"_s, u"Change PIN"_s},
        {u"profNewPin"_s, u"New PIN"_s},
        {u"profRepeatPin"_s, u"Repeat PIN"_s},
        {u"profPinsDiffer"_s, u"The PINs are not the same."_s},
        // The screen-time schedule.
        {u"stTitle"_s, u"Screen time · %1"_s},
        {u"stUsed"_s, u"Today: %1 of %2 min watched"_s},
        {u"stPerDay"_s, u"Watch time per day"_s},
        {u"stWeekdays"_s, u"Monday to Friday"_s},
        {u"stWeekend"_s, u"Saturday and Sunday"_s},
        {u"stNoLimit"_s, u"No limit"_s},
        {u"stBedtime"_s, u"Bedtime"_s},
        {u"stBedtimeFrom"_s, u"Bedtime from"_s},
        {u"stNoBedtime"_s, u"No bedtime"_s},
        {u"stUntil"_s, u"Until"_s},
        {u"stWeekendBedtime"_s, u"Bedtime on Friday and Saturday"_s},
        {u"stSameDays"_s, u"Same as other days"_s},
        {u"stToday"_s, u"Today"_s},
        {u"stPlus"_s, u"+%1 min"_s},
        {u"stNoBedtimeTonight"_s, u"No bedtime tonight"_s},
        {u"stNoBedtimeDone"_s, u"No bedtime tonight."_s},
        {u"stExtraDone"_s, u"%1 extra minutes for today."_s},
        {u"stMin"_s, u"%1 min"_s},
        {u"stHours"_s, u"%1 h"_s},
        {u"stHoursMin"_s, u"%1 h %2 min"_s},
        // The linked server page.
        {u"linkedKicker"_s, u"Linked server"_s},
        {u"linkedUnreachable"_s, u"%1 can't be reached right now. Try again later."_s},
        {u"linkedShares"_s, u"%1 shares these libraries with you. They play from there, through your own server."_s},
        {u"linkedTitlesOne"_s, u"1 title"_s},
        {u"linkedTitlesOther"_s, u"%1 titles"_s},
    };
}
