/*
 * Declares a Qt Test class: the private slots run as test cases in the order declared, and a slot
 * named with _data fills the table for the slot it is named after. Both members belong to the test
 * object, so they last across its cases.
 */
#pragma once

#include "core/session/audio_stream.h"
#include "page_test_bed.h"

#include <QObject>
#include <memory>


class TestListenViews : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void hoursMinutes_data();
    void hoursMinutes();
    void isAdmin_data();
    void isAdmin();
    void chapterControlsNeedTwoChapters_data();
    void chapterControlsNeedTwoChapters();
    void theSleepChip();
    void theSpeedMenuMarksTheCurrentSpeed();
    void theBarLeavesOnYieldAndReturns();
    void playEpisodeStartsWhereItShould_data();
    void playEpisodeStartsWhereItShould();
    void theBookAndPodcastPagesOpenByName();

private:
    std::unique_ptr<fixtures::PageTestBed> m_bed;
    // What the session's listen player opened.
    std::shared_ptr<QList<AudioStream>> m_opened = std::make_shared<QList<AudioStream>>();
};
