// The library lock: the gate's states and page keys, locking again whatever
// the server answers, and the PIN pad's digits, submits and messages
// against the fake server.
#include "test_program.h"
#include "answer_watch.h"
#include "core/nav/page_scope.h"
#include "core/net/api.h"
#include "kit/pin_entry.h"
#include "l10n/l_texts.h"
#include "shell/library_lock_gate.h"
#include "shell/library_pin_pad.h"
#include "signed_in_session.h"

#include <QJsonObject>
#include <QSignalSpy>
#include <QtTest>

using fixtures::RecordedRequest;
using fixtures::Reply;
using namespace Qt::StringLiterals;

namespace {

// The space in the id is deliberate: request paths must show it encoded, as lib%201. An empty
// locked value stands for a library without a lock, which is not the same as false, a lock that is
// open.
Library library(std::optional<bool> locked)
{
    Library l;
    l.id = u"lib 1"_s;
    l.name = u"Private"_s;
    l.locked = locked;
    return l;
}

// Turns a missing value into a QVariant that holds nullptr, the way a null arrives from QML. That
// keeps "no lock" apart from false.
QVariant lockVariant(std::optional<bool> locked)
{
    return locked ? QVariant(*locked) : QVariant::fromValue(nullptr);
}

} // namespace

// Needed to use the optional as a column type in gateStates_data.
Q_DECLARE_METATYPE(std::optional<bool>)

class TestLibraryLock : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void gateStates_data();
    void gateStates();
    void theLockStateIsReadOnce();
    void everyUnlockGivesAFreshPageKey();
    void lockingAgainShowsThePadWhateverTheServerSays_data();
    void lockingAgainShowsThePadWhateverTheServerSays();
    void digits_data();
    void digits();
    void aDigitWhileTheRequestRunsIsIgnored();
    void aRefusedPinEmptiesTheDotsAndShowsWhy_data();
    void aRefusedPinEmptiesTheDotsAndShowsWhy();
    void theRequestGoesToTheServerInScope();

private:
    // Before the session: it watches its answers.
    fixtures::AnswerWatch m_answers;
    // Created in initTestCase and shared by all cases, so a route that a case replaces stays
    // replaced until init sets it again.
    std::unique_ptr<fixtures::SignedInSession> m_session;
};

void TestLibraryLock::initTestCase()
{
    m_session = std::make_unique<fixtures::SignedInSession>(
        fixtures::SessionOptions{.start = fixtures::SessionStart::Attached, .instance = true});
}

// Sets both routes again before every case and row, because several cases replace them with slow
// or refusing answers. The star stands for the library id.
void TestLibraryLock::init()
{
    LTexts::instance().setLocale(u"en"_s);
    m_session->server().route("POST", "/api/libraries/*/unlock", Reply::empty());
    m_session->server().route("POST", "/api/libraries/*/lock", Reply::empty());
    m_session->server().clearRequests();
}

// canLockAgain is true for an open lock as well as a closed one; only a library without a lock has
// nothing to close.
void TestLibraryLock::gateStates_data()
{
    QTest::addColumn<std::optional<bool>>("locked");
    QTest::addColumn<bool>("padShown");
    QTest::addColumn<bool>("canLockAgain");

    QTest::newRow("locked here") << std::optional<bool>(true) << true << true;
    QTest::newRow("open here") << std::optional<bool>(false) << false << true;
    QTest::newRow("no lock") << std::optional<bool>() << false << false;
}

void TestLibraryLock::gateStates()
{
    QFETCH(std::optional<bool>, locked);
    QFETCH(bool, padShown);
    QFETCH(bool, canLockAgain);

    LibraryLockGateState gate;
    gate.setLockState(lockVariant(locked));
    gate.setLibrary(library(locked));
    QCOMPARE(gate.locked(), padShown);
    QCOMPARE(gate.hasLock(), canLockAgain);
    // The key starts at 0 even when the pad is shown, because it counts unlocks and not states.
    QCOMPARE(gate.pageKey(), u"open-0"_s);
    // The page sees the library open.
    const Library open = gate.openLibrary().value<Library>();
    QCOMPARE(open.id, u"lib 1"_s);
    // The page gets a copy of the library with an existing lock shown as open: true becomes false,
    // and no lock stays no lock.
    QCOMPARE(open.locked, canLockAgain ? std::optional<bool>(false) : std::nullopt);
}

// The first library sets the gate to open. The later values, from the lock state and from the
// library, both say locked and must not close it.
void TestLibraryLock::theLockStateIsReadOnce()
{
    LibraryLockGateState gate;
    gate.setLibrary(library(false));
    gate.setLockState(true);
    gate.setLibrary(library(true));
    QVERIFY(!gate.locked());
}

// The number in the key rises with each unlock and not with locking: 0 at the start, 1 after the
// first unlock, still 1 while locked again, 2 after the second unlock.
void TestLibraryLock::everyUnlockGivesAFreshPageKey()
{
    LibraryLockGateState gate;
    gate.setLibrary(library(true));
    QCOMPARE(gate.pageKey(), u"open-0"_s);
    gate.unlocked();
    QVERIFY(!gate.locked());
    QCOMPARE(gate.pageKey(), u"open-1"_s);
    gate.lockAgain();
    // lockAgain sends a request first, so the gate may close only after some turns of the event
    // loop.
    QTRY_VERIFY(gate.locked());
    gate.unlocked();
    QCOMPARE(gate.pageKey(), u"open-2"_s);
}

void TestLibraryLock::lockingAgainShowsThePadWhateverTheServerSays_data()
{
    QTest::addColumn<int>("status");
    QTest::newRow("accepted") << 204;
    QTest::newRow("refused") << 500;
}

// The gate must close after a 500 just as after a 204, so a failing server cannot leave the
// library open on screen.
void TestLibraryLock::lockingAgainShowsThePadWhateverTheServerSays()
{
    QFETCH(int, status);
    m_session->server().route("POST", "/api/libraries/*/lock",
                              status == 204 ? Reply::empty() : Reply::json(QJsonObject{{"error", "boom"}}, status));
    LibraryLockGateState gate;
    gate.setLibrary(library(false));
    QVERIFY(!gate.locked());
    gate.lockAgain();
    QTRY_VERIFY(gate.locked());
    const RecordedRequest request = m_session->server().last();
    // The space in the id "lib 1" must arrive encoded.
    QCOMPARE(request.path, u"/api/libraries/lib%201/lock"_s);
    QCOMPARE(request.json().toObject(), QJsonObject());
}

// An empty sent column means that no request may go out. enterTaken is only looked at in rows that
// press Enter.
void TestLibraryLock::digits_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("enter");
    QTest::addColumn<bool>("enterTaken");
    QTest::addColumn<QString>("sent");

    QTest::newRow("six submit at once") << "123456" << false << false << "123456";
    QTest::newRow("four with Enter") << "1234" << true << true << "1234";
    QTest::newRow("five with Enter") << "12345" << true << true << "12345";
    // Enter needs at least four digits; with three the key is not taken and nothing is sent.
    QTest::newRow("three with Enter is not taken") << "123" << true << false << "";
    QTest::newRow("four without Enter waits") << "1234" << false << false << "";
    QTest::newRow("a seventh digit is ignored") << "1234567" << false << false << "123456";
}

void TestLibraryLock::digits()
{
    QFETCH(QString, typed);
    QFETCH(bool, enter);
    QFETCH(bool, enterTaken);
    QFETCH(QString, sent);

    // A slow server: every digit after a submit meets a running request.
    m_session->server().route("POST", "/api/libraries/*/unlock", Reply::empty().delay(100));
    LibraryPinPadState pad;
    pad.setQmlLibrary(QVariant::fromValue(library(true)));
    QSignalSpy unlocked(&pad, &LibraryPinPadState::unlocked);
    PinEntry *entry = pad.entry();
    for (const QChar digit : typed) {
        // The key counts as taken even when its digit is dropped: the seventh digit of "1234567"
        // returns true here but never reaches the server.
        QVERIFY(entry->keyPressed(Qt::Key_0 + digit.digitValue(), QString(digit)));
        QVERIFY(entry->dots() <= 6);
    }
    if (enter)
        QCOMPARE(entry->keyPressed(Qt::Key_Return, QString()), enterTaken);
    // Waits until no request is running, so that a count of 0 below cannot pass merely because a
    // request was still on its way.
    QVERIFY(m_answers.waitIdle());
    if (sent.isEmpty()) {
        QCOMPARE(m_session->server().count("POST", "/api/libraries/*/unlock"), 0);
        // The pad shows at least four dots: "123" gives 4, and "1234" gives 4 as well.
        QCOMPARE(entry->dots(), std::max<int>(4, typed.size()));
        return;
    }
    QTRY_COMPARE(unlocked.count(), 1);
    QCOMPARE(m_session->server().count("POST", "/api/libraries/*/unlock"), 1);
    // The PIN goes out as a JSON string, not a number.
    QCOMPARE(m_session->server().last("POST", "/api/libraries/*/unlock").json().toObject(),
             QJsonObject({{"pin", sent}}));
}

void TestLibraryLock::aDigitWhileTheRequestRunsIsIgnored()
{
    m_session->server().route("POST", "/api/libraries/*/unlock",
                              Reply::json(QJsonObject{{"error", "invalid_pin"}}, 403).delay(150));
    LibraryPinPadState pad;
    pad.setQmlLibrary(QVariant::fromValue(library(true)));
    PinEntry *entry = pad.entry();
    // Four digits do not submit by themselves, so submit is called below. They also leave room for
    // a fifth, which shows that the digit is dropped because of the running request and not
    // because the PIN is full.
    for (int d : {1, 2, 3, 4})
        entry->add(d);
    entry->submit();
    QVERIFY(entry->busy());
    entry->add(5);
    // Has to be checked while the request still runs, since a refusal empties the PIN.
    QCOMPARE(entry->pin(), u"1234"_s);
    QTRY_VERIFY(!entry->busy());
    QCOMPARE(m_session->server().count("POST", "/api/libraries/*/unlock"), 1);
}

void TestLibraryLock::aRefusedPinEmptiesTheDotsAndShowsWhy_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("dutch");

    QTest::newRow("invalid_pin") << "invalid_pin" << "That PIN is not right." << "Die pincode klopt niet.";
    QTest::newRow("too_many_attempts") << "too_many_attempts"
                                       << "Too many wrong tries. Wait a minute and try again."
                                       << "Te vaak een verkeerde pincode. Wacht een minuut en probeer het opnieuw.";
    // The text for an unknown code carries the code itself. The empty Dutch text means that the
    // Dutch check is skipped for this row.
    QTest::newRow("another code") << "weird_thing" << "Something went wrong (weird_thing)."
                                  << "";
}

void TestLibraryLock::aRefusedPinEmptiesTheDotsAndShowsWhy()
{
    QFETCH(QString, code);
    QFETCH(QString, english);
    QFETCH(QString, dutch);
    m_session->server().route("POST", "/api/libraries/*/unlock", Reply::json(QJsonObject{{"error", code}}, 403));
    LibraryPinPadState pad;
    pad.setQmlLibrary(QVariant::fromValue(library(true)));
    QSignalSpy unlocked(&pad, &LibraryPinPadState::unlocked);
    PinEntry *entry = pad.entry();
    // The sixth digit submits by itself, so no Enter or submit call follows.
    for (int d : {9, 8, 7, 6, 5, 4})
        entry->add(d);
    QTRY_VERIFY(!entry->error().isEmpty());
    QCOMPARE(entry->length(), 0);
    QCOMPARE(pad.message(), english);
    if (!dutch.isEmpty()) {
        // The message changes with the language without a new request, so it is made from the
        // error each time it is read. English is set again below for the remaining checks.
        LTexts::instance().setLocale(u"nl"_s);
        QCOMPARE(pad.message(), dutch);
        LTexts::instance().setLocale(u"en"_s);
    }
    QCOMPARE(unlocked.count(), 0);

    // Backspace on no digits is not taken and keeps the message; the next
    // digit clears it.
    QVERIFY(!entry->keyPressed(Qt::Key_Backspace, QString()));
    QCOMPARE(pad.message(), english);
    entry->add(1);
    QCOMPARE(pad.message(), QString());
}

void TestLibraryLock::theRequestGoesToTheServerInScope()
{
    // Requests for a linked server go through the session's own server under this prefix, followed
    // by the usual path.
    m_session->server().route("POST", "/api/federation/srv1/api/libraries/*/unlock", Reply::empty());
    QObject holder;
    // The scope is set before the pad is created as a child of the holder, which is where the pad
    // finds the server to ask.
    ApiScope::set(&holder, new PageScope(Api::linked(m_session->api(), u"srv1"_s), std::nullopt, &holder));
    // On the heap because the holder is its parent and deletes it at the end of the case.
    auto *pad = new LibraryPinPadState(&holder);
    pad->setQmlLibrary(QVariant::fromValue(library(true)));
    QSignalSpy unlocked(pad, &LibraryPinPadState::unlocked);
    for (int d : {1, 2, 3, 4, 5, 6})
        pad->entry()->add(d);
    QTRY_COMPARE(unlocked.count(), 1);
    QCOMPARE(m_session->server().last().path, u"/api/federation/srv1/api/libraries/lib%201/unlock"_s);
}

ORVELO_TEST_MAIN(TestLibraryLock)
#include "test_library_lock.moc"
