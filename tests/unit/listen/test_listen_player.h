/*
 * Declares the Qt Test cases for a listen player, from where playback opens and how chapters step
 * to sleep timers and the reporting of listened time. Qt Test finds the private slots through the
 * meta-object and runs them in the order they stand here, with initTestCase once before the
 * others.
 */
#pragma once

#include <QObject>

class TestListenPlayer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void itemsFromRecords();
    /* Fills the rows for the slot of the same name without _data, which then runs once per row.
       Rename both together. */
    void playOpensThePartThatHoldsTheStart_data();
    void playOpensThePartThatHoldsTheStart();
    void seekWithinAndAcrossParts();
    void chapterSteps_data();
    void chapterSteps();
    void aChapterEndSleepPausesAtItsEnd();
    void aTimedSleepPausesOnceTheWallClockPassesIt();
    void listenedTimeFollowsTheClockAndThePosition_data();
    void listenedTimeFollowsTheClockAndThePosition();
    void theEndOfAnEpisodeReportsItFinished();
    void aBookPlaysOnIntoItsNextPart();
    void anotherItemReportsTheFirstBeforeItOpens();
    void reportsEveryIntervalWhilePlaying();
    void anUnknownLengthHoldsOnlyAtTheStart();
    void anotherBookDropsAChapterSleepNotATimedOne();
    void aPauseWhileAPartOpensHoldsIt_data();
    void aPauseWhileAPartOpensHoldsIt();
    void aResetReportDoesNotStopTheNextItem();
    void reopenKeepsThePausedState();
    void closeReportsAndDropsTheItem();
    void aFailedReportsSecondsGoWithTheNext_data();
    void aFailedReportsSecondsGoWithTheNext();
    void aReportAnsweredAfterItsTimeoutCountsOnce();
    void closingHandsNoSecondsToTheNextProfile();
    void aReportEndingAfterTheCloseHandsNoSecondsOn_data();
    void aReportEndingAfterTheCloseHandsNoSecondsOn();
    void aStalledReportDoesNotHoldUpTheNextItem();
    void anEndedItemPlaysAgainFromItsStart();
};
