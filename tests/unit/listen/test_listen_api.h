/*
 * Tests the ListenApi calls against a fake server, with a new session for each test function and
 * data row: init() makes m_f, api() and server() work on it, and cleanup() destroys it.
 */
#pragma once

#include "signed_in_session.h"

#include <QObject>
#include <memory>

class ListenApi;


class TestListenApi : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void requests_data();
    void requests();
    void podcastRecords();
    void bookRecords();
    void otherAnswers();
    void hostileNumbersAreHeld_data();
    void hostileNumbersAreHeld();
    void malformed_data();
    void malformed();
    void idsThatCannotStandInAPathSendNothing_data();
    void idsThatCannotStandInAPathSendNothing();
    void serverFailuresPassUnchanged();
    void theChapterOfAPosition_data();
    void theChapterOfAPosition();

private:
    ListenApi api() const;
    fixtures::FakeServer &server();

    std::unique_ptr<fixtures::SignedInSession> m_f;
};
