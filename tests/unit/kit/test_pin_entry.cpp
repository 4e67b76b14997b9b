// Typing a PIN (keyboard and keypad alike), the check it starts and a
// refused check; the profile picker and its PIN dialog against a fake
// server.
#include "test_program.h"
#include "answer_watch.h"
#include "scripted_dialogs.h"
#include "signed_in_session.h"
#include "task_wait.h"
#include "kit/pin_entry.h"
#include "shell/profiles/profiles_screen.h"

#include <QCoroSignal>
#include <algorithm>
#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QtTest>

using fixtures::Reply;

// Holds a check open until the test answers it.
class Gate : public QObject
{
    Q_OBJECT

public:
    // The PINs checked so far, in order. Its size is the number of checks started, as a check adds
    // its PIN before it first waits.
    QStringList pins;

    // Takes the PIN by value, because the coroutine goes on after its caller has returned and a
    // reference could dangle by then. The verdict picks the ending: "ok" returns, "crash" throws
    // something that is no ApiException, and other text becomes the code of a 403.
    QCoro::Task<void> check(QString pin)
    {
        pins.append(pin);
        const QString verdict = co_await qCoro(this, &Gate::answered);
        if (verdict == QLatin1String("ok"))
            co_return;
        if (verdict == QLatin1String("crash"))
            throw std::runtime_error("not a server error");
        throw ApiException(403, verdict);
    }
    // The returned function holds a bare pointer to this Gate, so the Gate has to outlive the
    // entry that uses it. The cases declare it first for that reason.
    PinEntry::Action action()
    {
        return [this](QString pin) { return check(std::move(pin)); };
    }
    // Answers the open check and lets it finish (the check goes on in a
    // later turn of the event loop).
    void answer(const QString &verdict)
    {
        // With no check waiting the signal reaches nobody, which lets keys() call this for rows
        // that start no check.
        Q_EMIT answered(verdict);
        QVERIFY(fixtures::drain());
    }

Q_SIGNALS:
    void answered(const QString &verdict);
};

namespace {

// A key as the dialog sees it: "1".."9" and "0" are digits with their
// text, "bs" Backspace, "enter" Return, "kp-enter" the keypad's Enter,
// "a" a letter, "esc" Escape.
struct Key
{
    int key;
    // The text a key event would carry. Return and Escape come with a control character, so having
    // text is not enough to make a key a digit.
    QString text;
};

Key keyOf(const QString &name)
{
    if (name == QLatin1String("bs"))
        return {Qt::Key_Backspace, QString()};
    if (name == QLatin1String("enter"))
        return {Qt::Key_Return, QStringLiteral("\r")};
    if (name == QLatin1String("kp-enter"))
        return {Qt::Key_Enter, QStringLiteral("\r")};
    if (name == QLatin1String("esc"))
        return {Qt::Key_Escape, QStringLiteral("\x1b")};
    if (name == QLatin1String("a"))
        return {Qt::Key_A, QStringLiteral("a")};
    // The digit keys follow one another, so "7" becomes Qt::Key_0 + 7, which is Qt::Key_7. Only a
    // single digit may get this far, since toInt gives 0 for other text.
    return {Qt::Key_0 + name.toInt(), name};
}

QJsonObject profile(const QString &id, const QString &name, bool pin = false, bool kids = false)
{
    return {{"id", id}, {"name", name}, {"hasPin", pin}, {"isKids", kids}, {"isMain", id == "p0"}};
}

// Builds the account with one of its profiles as the current one. The session's start and the
// replies to a switch both come from here, so a switch differs from the start in "profile" alone.
// An id that is not in the list leaves that object empty.
QJsonObject account(const QString &current)
{
    const QJsonArray profiles{profile("p0", "Anna"), profile("p1", "Ben", true), profile("p2", "Cas", false, true)};
    QJsonObject chosen;
    for (const QJsonValue &p : profiles) {
        if (p.toObject().value("id").toString() == current)
            chosen = p.toObject();
    }
    return {{"id", "u1"}, {"username", "anna"}, {"profile", chosen}, {"profiles", profiles}};
}

// Signed in on the profile picker with the account's three profiles; p1
// switches only with the PIN 2468.
fixtures::SessionOptions onThePicker()
{
    // The session starts on p2, so a switch to p0 or p1 shows as a change of the current profile.
    return {.start = fixtures::SessionStart::Attached,
            .stage = Stage::Profiles,
            .account = account("p2"),
            .instance = true,
            .prepare = [](fixtures::SignedInSession &f) {
                f.server().route("POST", "/api/profiles/p0/switch", Reply::json(account("p0")));
                f.server().route("POST", "/api/profiles/p1/switch", [](const fixtures::RecordedRequest &request) {
                    // A request without a PIN is refused as well, since a null or absent value
                    // does not equal the text "2468".
                    if (request.json().toObject().value("pin") != QJsonValue("2468"))
                        return Reply::json(QJsonObject{{"error", "invalid_pin"}}, 403);
                    return Reply::json(account("p1"));
                });
            }};
}

} // namespace

// The first cases drive a PinEntry directly with a Gate as its action, which keeps a check open
// for as long as a case needs to look at it. The picker and dialog cases run in a signed-in
// session, where the check is a real request to the fake server. The last case combines them: a
// dialog in a session whose action is a Gate.
class TestPinEntry : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void keys_data();
    void keys();
    void lastDigitChecksAtOnceAndIgnoresMore();
    void refusalClearsTheDigitsUntilTheNextDigit();
    void otherFailuresOnlyEndTheCheck();
    void padSubmitsFromFourDigits();
    void pickerSwitchesOrAsksForThePin();
    void pinDialogSwitchesWithThePin();
    void pinDialogOfThePickerSwitchesAndCloses();
    void pinDialogHandsThePinToItsAction();
};

void TestPinEntry::keys_data()
{
    // Rows with 4 and 0 are set up like the dialog, rows with 6 and 4 like the pad.
    QTest::addColumn<int>("maxDigits");
    QTest::addColumn<int>("submitFrom");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QString>("handled"); // one letter per key: y or n
    QTest::addColumn<QString>("pin");
    QTest::addColumn<int>("checks");

    QTest::newRow("three digits fill three dots") << 4 << 0 << QStringList{"1", "2", "3"} << "yyy" << "123" << 0;
    QTest::newRow("the fourth digit checks") << 4 << 0 << QStringList{"1", "2", "3", "4"} << "yyyy" << "1234" << 1;
    // The first Backspace finds nothing and is not taken, the one after 7 removes it, and the last
    // finds the entry empty again: n, y, y, n.
    QTest::newRow("backspace without digits is not taken") << 4 << 0 << QStringList{"bs", "7", "bs", "bs"} << "nyyn"
                                                           << "" << 0;
    QTest::newRow("other keys are not taken") << 4 << 0 << QStringList{"a", "esc", "5"} << "nny" << "5" << 0;
    // With submitFrom at 0, Enter is not taken and the three digits stay.
    QTest::newRow("the dialog has no enter") << 4 << 0 << QStringList{"1", "2", "3", "enter"} << "yyyn" << "123"
                                             << 0;
    // Three digits are below submitFrom, so Enter is refused here too; one more digit in the next
    // row makes it start the check.
    QTest::newRow("pad: three digits and enter") << 6 << 4 << QStringList{"1", "2", "3", "enter"} << "yyyn"
                                                 << "123" << 0;
    QTest::newRow("pad: four digits and keypad enter")
        << 6 << 4 << QStringList{"1", "2", "3", "4", "kp-enter"} << "yyyyy" << "1234" << 1;
    // Reaching maxDigits starts the check by itself, without Enter.
    QTest::newRow("pad: the sixth digit checks")
        << 6 << 4 << QStringList{"9", "8", "7", "6", "5", "4"} << "yyyyyy" << "987654" << 1;
}

void TestPinEntry::keys()
{
    QFETCH(int, maxDigits);
    QFETCH(int, submitFrom);
    QFETCH(QStringList, keys);
    QFETCH(QString, handled);
    QFETCH(QString, pin);
    QFETCH(int, checks);

    Gate gate;
    PinEntry entry;
    entry.setMaxDigits(maxDigits);
    entry.setSubmitFrom(submitFrom);
    entry.setAction(gate.action());
    QString taken;
    for (const QString &name : keys) {
        const Key key = keyOf(name);
        taken += entry.keyPressed(key.key, key.text) ? u'y' : u'n';
    }
    QCOMPARE(taken, handled);
    // The digits have to be compared before the Gate answers, because they are still there while
    // the check runs and gone once it ends.
    QCOMPARE(entry.pin(), pin);
    QCOMPARE(entry.length(), pin.size());
    QCOMPARE(gate.pins.size(), checks);
    QCOMPARE(entry.busy(), checks > 0);
    gate.answer(QStringLiteral("ok")); // lets a running check end
}

void TestPinEntry::lastDigitChecksAtOnceAndIgnoresMore()
{
    Gate gate;
    PinEntry entry;
    // No limits are set here, so this also shows the default of four digits.
    entry.setAction(gate.action());
    QSignalSpy accepted(&entry, &PinEntry::accepted);
    for (int digit : {1, 2, 3, 4})
        entry.add(digit); // the keypad's keys
    // The check has already started here, with no turn of the event loop in between.
    QCOMPARE(gate.pins, QStringList{"1234"});
    QVERIFY(entry.busy());

    // A fifth digit and Backspace while the check runs change nothing.
    QVERIFY(entry.keyPressed(Qt::Key_5, QStringLiteral("5")));
    entry.add(6);
    entry.back();
    QCOMPARE(entry.pin(), "1234");
    QCOMPARE(gate.pins.size(), 1);

    gate.answer(QStringLiteral("ok"));
    QCOMPARE(accepted.count(), 1);
    QVERIFY(!entry.busy());
    QCOMPARE(entry.error(), QString());
}

void TestPinEntry::refusalClearsTheDigitsUntilTheNextDigit()
{
    Gate gate;
    PinEntry entry;
    entry.setAction(gate.action());
    QSignalSpy accepted(&entry, &PinEntry::accepted);
    for (const QString &digit : {QStringLiteral("2"), QStringLiteral("4"), QStringLiteral("6"), QStringLiteral("9")})
        entry.keyPressed(Qt::Key_0 + digit.toInt(), digit);
    gate.answer(QStringLiteral("invalid_pin"));
    QCOMPARE(accepted.count(), 0);
    QCOMPARE(entry.pin(), QString());
    // Four dots remain although the PIN is empty: the row of dots does not shrink below four.
    QCOMPARE(entry.dots(), 4);
    // The code of the refusal arrives unchanged as the entry's error.
    QCOMPARE(entry.error(), "invalid_pin");
    QVERIFY(!entry.busy());

    // Backspace has nothing to remove and leaves the message; the next
    // digit clears it.
    QVERIFY(!entry.keyPressed(Qt::Key_Backspace, QString()));
    QCOMPARE(entry.error(), "invalid_pin");
    entry.add(1);
    QCOMPARE(entry.error(), QString());
    QCOMPARE(entry.pin(), "1");
    entry.back();
    QCOMPARE(entry.pin(), QString());
}

void TestPinEntry::otherFailuresOnlyEndTheCheck()
{
    Gate gate;
    PinEntry entry;
    entry.setAction(gate.action());
    for (int digit : {1, 1, 1, 1})
        entry.add(digit);
    // This exception carries no server code, so the entry has to supply an error of its own.
    gate.answer(QStringLiteral("crash"));
    QVERIFY(!entry.busy());
    QCOMPARE(entry.error(), "unknown"); // "Something went wrong (unknown)."
    // The digits are gone and the entry takes a new PIN at once.
    QCOMPARE(entry.pin(), QString());
    // A second check can start only if the failed one cleared both the busy state and the digits.
    for (int digit : {1, 1, 1, 3})
        entry.add(digit);
    QCOMPARE(gate.pins, (QStringList{"1111", "1113"}));
    gate.answer(QStringLiteral("ok"));
    QCOMPARE(entry.pin(), QString()); // not kept after use either
}

void TestPinEntry::padSubmitsFromFourDigits()
{
    Gate gate;
    PinEntry entry;
    entry.setMaxDigits(6);
    entry.setSubmitFrom(4);
    entry.setAction(gate.action());
    for (int digit : {1, 2, 3})
        entry.add(digit);
    // Three digits are below the minimum of four, so submit does nothing: no check starts and the
    // digits stay for the next ones to join.
    entry.submit(); // the unlock key
    QCOMPARE(gate.pins.size(), 0);
    QCOMPARE(entry.dots(), 4);
    entry.add(4);
    entry.add(5);
    // The dots grow with the digits once there are more than four: 3 digits show 4 dots, 5 show 5.
    QCOMPARE(entry.dots(), 5);
    entry.submit();
    QCOMPARE(gate.pins, QStringList{"12345"});
    gate.answer(QStringLiteral("invalid_pin"));
    // The refusal emptied the entry, so counting starts again. The sixth digit starts the check
    // and the seventh comes while it runs.
    for (int digit : {1, 2, 3, 4, 5, 6, 7})
        entry.add(digit);
    // The seventh digit never shows.
    QCOMPARE(gate.pins, (QStringList{"12345", "123456"}));
    QCOMPARE(entry.dots(), 6);
    gate.answer(QStringLiteral("ok"));
}

void TestPinEntry::pickerSwitchesOrAsksForThePin()
{
    // Before the session: it watches its answers.
    fixtures::AnswerWatch answers;
    fixtures::SignedInSession f(onThePicker());
    ProfilesScreenState picker;
    const QVariantList profiles = picker.profiles();
    // The list keeps the account's order, so index 1 is Ben, who has a PIN, and index 2 is Cas,
    // the current profile.
    QCOMPARE(profiles.size(), 3);
    QCOMPARE(profiles.at(1).toMap().value("name"), "Ben");
    QCOMPARE(profiles.at(1).toMap().value("hasPin"), true);
    QCOMPARE(profiles.at(2).toMap().value("isKids"), true);
    QCOMPARE(picker.currentIndex(), 2);

    // A profile with a PIN asks for it in the PIN dialog and sends nothing;
    // closing the dialog leaves the picker as it was.
    fixtures::ScriptedDialogs dialogs;
    picker.pick(QStringLiteral("p1"));
    QTRY_COMPARE(dialogs.requests().size(), 1);
    QCOMPARE(dialogs.last().kind, "profilePin");
    QCOMPARE(dialogs.last().args.value("profileId"), "p1");
    const auto *pinState = qobject_cast<PinDialogState *>(dialogs.last().model);
    QVERIFY(pinState);
    QCOMPARE(pinState->profileId(), "p1");
    // An empty answer stands for a dialog closed without a result.
    dialogs.finish(QVariant());
    QTRY_VERIFY(!dialogs.last().model); // the dialog's state goes with it
    // The pattern covers the switch route of every profile, so a switch sent to the wrong one
    // would be counted too.
    QCOMPARE(f.server().count("POST", "/api/profiles/*/switch"), 0);

    // A refused switch without a PIN shows nothing and stays.
    picker.pick(QStringLiteral("p1-gone"));
    f.server().route("POST", "/api/profiles/p0/switch", Reply::json(QJsonObject{{"error", "forbidden"}}, 403));
    picker.pick(QStringLiteral("p0"));
    QTRY_COMPARE(f.server().count("POST", "/api/profiles/p0/switch"), 1);
    // The PIN is sent as an explicit null. A key left out would read as undefined, which does not
    // equal null.
    QCOMPARE(f.server().last().json().toObject().value("pin"), QJsonValue(QJsonValue::Null));
    // The refusal must have been handled before the stage is compared; otherwise the check would
    // pass just because the answer had not come in yet.
    QVERIFY(answers.waitIdle());
    QCOMPARE(f.session().stage(), Stage::Profiles);

    // Any other profile switches at once.
    f.server().route("POST", "/api/profiles/p0/switch", Reply::json(account("p0")));
    // Made after the refused attempt, so the count covers the successful switch alone.
    QSignalSpy changed(&picker, &ProfilesScreenState::profilesChanged);
    picker.pick(QStringLiteral("p0"));
    QTRY_COMPARE(f.session().stage(), Stage::Ready);
    QCOMPARE(f.session().me()->profile.id, "p0");
    QVERIFY(changed.count() > 0);
    QCOMPARE(picker.currentIndex(), 0);
}

void TestPinEntry::pinDialogSwitchesWithThePin()
{
    fixtures::SignedInSession f(onThePicker());
    PinDialogState dialog;
    dialog.setProfileId(QStringLiteral("p1"));
    // The dialog was given just an id; the name comes from the account in the session.
    QCOMPARE(dialog.titleText(), "PIN for Ben");
    QCOMPARE(dialog.profileMap().value("name"), "Ben");
    QSignalSpy accepted(&dialog, &PinDialogState::accepted);
    PinEntry *entry = dialog.entry();

    for (int digit : {1, 1, 1, 1})
        entry->add(digit);
    // Busy at once after the fourth digit; the server's answer needs the event loop, which runs in
    // the next line.
    QVERIFY(entry->busy());
    QTRY_VERIFY(!entry->busy());
    QCOMPARE(entry->error(), "invalid_pin");
    QCOMPARE(entry->pin(), QString());
    QCOMPARE(f.session().stage(), Stage::Profiles);

    for (const QString &digit : {QStringLiteral("2"), QStringLiteral("4"), QStringLiteral("6"), QStringLiteral("8")})
        QVERIFY(entry->keyPressed(Qt::Key_0 + digit.toInt(), digit));
    QTRY_COMPARE(accepted.count(), 1);
    QCOMPARE(f.session().stage(), Stage::Ready);
    // The switch was the last request before the new profile's own ones.
    const QList<fixtures::RecordedRequest> requests = f.server().requests();
    // Searching from the back finds the accepted switch: requests sent after it are passed over,
    // and the refused one with 1111 lies further to the front.
    const auto switched = std::find_if(requests.crbegin(), requests.crend(),
                                       [](const auto &r) { return r.path.endsWith(QStringLiteral("/switch")); });
    QVERIFY(switched != requests.crend());
    QCOMPARE(switched->json().toObject().value("pin"), "2468");
    QCOMPARE(f.session().me()->profile.id, "p1");
}

void TestPinEntry::pinDialogOfThePickerSwitchesAndCloses()
{
    fixtures::SignedInSession f(onThePicker());
    fixtures::ScriptedDialogs dialogs;
    ProfilesScreenState picker;
    picker.pick(QStringLiteral("p1"));
    QTRY_COMPARE(dialogs.requests().size(), 1);
    auto *pinState = qobject_cast<PinDialogState *>(dialogs.last().model);
    QVERIFY(pinState);
    // A wrong PIN keeps the dialog open with the message.
    for (int digit : {1, 1, 1, 1})
        pinState->entry()->add(digit);
    QTRY_COMPARE(pinState->entry()->error(), "invalid_pin");
    QCOMPARE(DialogService::instance()->openCount(), 1);
    // The right one switches and answers the request: the dialog closes.
    for (int digit : {2, 4, 6, 8})
        pinState->entry()->add(digit);
    // The dialog's state goes with its request, so pinState is not used from here on.
    QTRY_COMPARE(f.session().stage(), Stage::Ready);
    QCOMPARE(f.session().me()->profile.id, "p1");
    QTRY_COMPARE(DialogService::instance()->openCount(), 0);
}

void TestPinEntry::pinDialogHandsThePinToItsAction()
{
    fixtures::SignedInSession f(onThePicker());
    Gate gate;
    PinDialogState dialog;
    dialog.setProfileId(QStringLiteral("p0"));
    dialog.setTitle(QStringLiteral("Parent PIN"));
    // The action replaces the dialog's own switch, and the title set above replaces the "PIN for
    // ..." text.
    dialog.setAction(gate.action());
    QCOMPARE(dialog.titleText(), "Parent PIN");
    QSignalSpy accepted(&dialog, &PinDialogState::accepted);
    for (int digit : {4, 3, 2, 1})
        dialog.entry()->add(digit);
    QCOMPARE(gate.pins, QStringList{"4321"});
    // Another code than invalid_pin is handed on just the same, and the entry is ready for the
    // second try below.
    gate.answer(QStringLiteral("parent_pin_missing"));
    QCOMPARE(dialog.entry()->error(), "parent_pin_missing");
    QCOMPARE(accepted.count(), 0);
    for (int digit : {4, 3, 2, 1})
        dialog.entry()->add(digit);
    gate.answer(QStringLiteral("ok"));
    QCOMPARE(accepted.count(), 1);
    // Nothing went to the server.
    QCOMPARE(f.server().count("POST", "/api/profiles/*/switch"), 0);
    // Acceptance by an action of its own does not touch the session: the picker's stage stays.
    QCOMPARE(f.session().stage(), Stage::Profiles);
}

ORVELO_TEST_MAIN(TestPinEntry)
#include "test_pin_entry.moc"
