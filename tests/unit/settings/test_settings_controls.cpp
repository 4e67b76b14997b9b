// The settings controls: a choice's label and dialog, the write of one
// profile preference (its body, its answer, its failures, the order of
// writes) and the short date of the account pages.
#include "test_program.h"
#include "answer_watch.h"
#include "core/net/api.h"
#include "core/session/session.h"
#include "kit/error_text.h"
#include "kit/message_bar.h"
#include "kit/short_date.h"
#include "l10n/l.h"
#include "l10n/l_texts.h"
#include "settings/choice_picker.h"
#include "settings/settings_page_state.h"
#include "page_test_bed.h"
#include "scripted_dialogs.h"
#include "task_wait.h"

#include <QSignalSpy>
#include <QtTest>
#include <ctime>

using namespace Qt::StringLiterals;
using fixtures::Reply;

namespace {

// The order matters: the choice rows name options by index, so 0 is Automatic, 1 Always and 2 Off.
// Off carries a null pointer as its value, which makes a QVariant that is valid but null. That is
// not the same as QVariant(), which is invalid and stands for no value.
QList<ChoiceOption> subtitleModes()
{
    return {{u"auto"_s, u"Automatic"_s, u"When the audio is another language"_s},
            {u"always"_s, u"Always"_s, QString()},
            {QVariant::fromValue(nullptr), u"Off"_s, QString()}};
}

// Inserting replaces the key if the default account has it already. The result is a whole account,
// not just the changed key, because the session takes the write's answer as its account.
QJsonObject accountWith(const QString &key, const QJsonValue &value)
{
    QJsonObject account = fixtures::defaultAccount();
    account.insert(key, value);
    return account;
}

} // namespace

// One bed, and so one session and one server, serves all cases. Each case that writes sets its own
// route for the preferences path first, and cleanup() takes away what would show up in the next
// case.
class TestSettingsControls : public QObject
{
    Q_OBJECT

public:
    // Local time is Amsterdam's for every case.
    static void initMain() { fixtures::useTimeZone("Europe/Amsterdam"); }

private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void choiceShowsAndPicks_data();
    void choiceShowsAndPicks();

    void savePreferenceSendsOneKey();
    void failedPreferenceKeepsTheAccount_data();
    void failedPreferenceKeepsTheAccount();
    void preferenceWritesKeepTheirOrder();

    void shortDateInLocalTime_data();
    void shortDateInLocalTime();
    void dateReadsOnlyIsoText_data();
    void dateReadsOnlyIsoText();

private:
    // Before the bed: it watches the answers of the bed's session.
    fixtures::AnswerWatch m_answers;
    std::unique_ptr<fixtures::PageTestBed> m_bed;
    // Registered with the message bar once, in initTestCase(), and kept for the whole run, so the
    // failure cases have a host for their message.
    QObject m_barHost;
};

void TestSettingsControls::initTestCase()
{
    m_bed = std::make_unique<fixtures::PageTestBed>();
    MessageBar::instance().addHost(&m_barHost);
    LTexts::instance().setLocale(u"en"_s);
}

// Runs after each case and each data row, also after a failed one. A message left by a failed
// write would break the check that a good write shows none, and old requests would spoil the count
// of exactly one PUT.
void TestSettingsControls::cleanup()
{
    MessageBar::instance().dismiss();
    m_bed->server().clearRequests();
    LTexts::instance().setLocale(u"en"_s);
}

void TestSettingsControls::choiceShowsAndPicks_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("label");   // the row's current label
    QTest::addColumn<QString>("hint");    // the row's current hint
    QTest::addColumn<int>("marked");      // the sheet's current option
    QTest::addColumn<QVariant>("answer"); // the sheet's answer; invalid: dismissed
    // A list, so that "no signal" (empty) differs from "a signal with null" (one null element).
    QTest::addColumn<QVariantList>("picked");

    // Index 0 is the option already set, and the pick is still reported: answering with the
    // current option is not the same as dismissing.
    QTest::newRow("the current option again") << QVariant(u"auto"_s) << u"Automatic"_s
                                              << u"When the audio is another language"_s << 0 << QVariant(0)
                                              << QVariantList{u"auto"_s};
    QTest::newRow("another option") << QVariant(u"auto"_s) << u"Automatic"_s
                                    << u"When the audio is another language"_s << 0 << QVariant(1)
                                    << QVariantList{u"always"_s};
    QTest::newRow("the null option is an answer") << QVariant(u"always"_s) << u"Always"_s << QString() << 1
                                                  << QVariant(2) << QVariantList{QVariant::fromValue(nullptr)};
    QTest::newRow("null value marks the null option") << QVariant::fromValue(nullptr) << u"Off"_s << QString() << 2
                                                      << QVariant() << QVariantList{};
    // "forced" equals no option, so label and hint are empty and the index is -1. The sheet still
    // opens, and answer 1 picks "always".
    QTest::newRow("a value outside the options") << QVariant(u"forced"_s) << QString() << QString() << -1
                                                 << QVariant(1) << QVariantList{u"always"_s};
    // An invalid value must not be taken for the null option: marked is -1 here, but 2 in the row
    // whose value is a valid null.
    QTest::newRow("no value at all") << QVariant() << QString() << QString() << -1 << QVariant() << QVariantList{};
    QTest::newRow("dismissed") << QVariant(u"auto"_s) << u"Automatic"_s << u"When the audio is another language"_s
                               << 0 << QVariant() << QVariantList{};
}

void TestSettingsControls::choiceShowsAndPicks()
{
    QFETCH(QVariant, value);
    QFETCH(QString, label);
    QFETCH(QString, hint);
    QFETCH(int, marked);
    QFETCH(QVariant, answer);
    QFETCH(QVariantList, picked);

    fixtures::ScriptedDialogs dialogs;
    // The answer is set before open(), so the sheet finds it waiting and no user is needed.
    dialogs.answerNext(answer);
    ChoicePicker picker;
    picker.setTitle(u"Subtitles"_s);
    picker.setOptions(subtitleModes());
    picker.setValue(value);
    QCOMPARE(picker.currentLabel(), label);
    QCOMPARE(picker.currentHint(), hint);

    // Made after the setters, so only signals that follow open() are counted.
    QSignalSpy spy(&picker, &ChoicePicker::picked);
    picker.open();
    QTRY_COMPARE(dialogs.requests().size(), 1);
    const auto &request = dialogs.last();
    QCOMPARE(request.kind, u"sheet"_s);
    QCOMPARE(request.args.value(u"title"_s).toString(), u"Subtitles"_s);
    // The sheet gets labels only, in the order of the options. Its answer is therefore an index,
    // which the picker has to turn back into the option's value.
    QCOMPARE(request.args.value(u"options"_s).toStringList(), (QStringList{u"Automatic"_s, u"Always"_s, u"Off"_s}));
    QCOMPARE(request.args.value(u"hints"_s).toStringList(),
             (QStringList{u"When the audio is another language"_s, QString(), QString()}));
    // The current option is marked and focused (the sheet's "current");
    // outside the options nothing is.
    QCOMPARE(request.args.value(u"current"_s).toInt(), marked);
    const QStringList icons = request.args.value(u"icons"_s).toStringList();
    // The count catches a second marked option, and the next check catches a mark in the wrong
    // place. With marked at -1 there is no position to look at.
    QCOMPARE(icons.count(u"radio_button_checked"_s), marked < 0 ? 0 : 1);
    if (marked >= 0)
        QCOMPARE(icons.at(marked), u"radio_button_checked"_s);

    // The signal count is read only after the sheet has closed and events have run. Waiting for
    // the count itself would pass at once in the dismissed rows, which expect 0, and would miss a
    // late signal.
    QTRY_COMPARE(DialogService::instance()->openCount(), 0);
    fixtures::settle();
    QCOMPARE(spy.size(), picked.size());
    if (!picked.isEmpty()) {
        const QVariant got = spy.first().first();
        // isNull() is also true for an invalid QVariant, so isValid() is needed to show that the
        // null option's own value arrived and not an empty one.
        if (picked.first().isNull())
            QVERIFY(got.isValid() && got.isNull());
        else
            QCOMPARE(got, picked.first());
    }
    // Picking does not change the row: the caller hands the stored value back.
    QCOMPARE(picker.value(), value);
}

void TestSettingsControls::savePreferenceSendsOneKey()
{
    Session &session = m_bed->session().session();
    m_bed->server().route(u"PUT"_s, u"/api/auth/me/preferences"_s, Reply::json(accountWith(u"autoplayNext"_s, false)));
    QSignalSpy changed(&session, &Session::changed);
    SettingsPageState page;
    page.savePreference(u"autoplayNext"_s, false);
    // The session changes only once the answer is in, so after this wait the request can be read
    // from the server.
    QTRY_COMPARE(changed.size(), 1);
    QCOMPARE(m_bed->server().count(u"PUT"_s, u"/api/auth/me/preferences"_s), 1);
    // Comparing the bytes shows that the body holds this one key and none of the account's other
    // preferences.
    QCOMPARE(m_bed->server().last().body, QByteArray(R"({"autoplayNext":false})"));
    // The second argument is the opposite of the expected value, so the check fails if that
    // argument comes back instead of the stored preference.
    QCOMPARE(session.me()->flag(u"autoplayNext"_s, true), false);
    QVERIFY(!MessageBar::instance().shown());
}

void TestSettingsControls::failedPreferenceKeepsTheAccount_data()
{
    QTest::addColumn<bool>("refused"); // else nothing answers
    QTest::addColumn<QString>("code");
    QTest::newRow("500") << true << u"http_500"_s;
    QTest::newRow("no answer") << false << u"network"_s;
}

void TestSettingsControls::failedPreferenceKeepsTheAccount()
{
    QFETCH(bool, refused);
    QFETCH(QString, code);
    Session &session = m_bed->session().session();
    const std::shared_ptr<Api> api = session.api();
    // A copy from before the write. The comparison at the end covers the whole account, not only
    // the key being written.
    const QJsonObject before = session.me()->raw;
    m_bed->server().route(u"PUT"_s, u"/api/auth/me/preferences"_s, Reply::text("oops", 500));
    // Points the Api away from the bed's server, so the 500 route set above is not reached and the
    // request fails without any HTTP status.
    if (!refused)
        api->setBase(u"http://127.0.0.1:1"_s);
    QSignalSpy changed(&session, &Session::changed);
    SettingsPageState page;
    page.savePreference(u"autoSkipIntro"_s, true);
    // A connection that gets no answer can take longer to fail than the five seconds the QTRY
    // macros wait by default.
    QTRY_VERIFY_WITH_TIMEOUT(MessageBar::instance().shown(), 20000);
    // The Api is shared with the other cases. The address is put back before the comparisons
    // because a failed QCOMPARE leaves the function at once.
    api->setBase(m_bed->server().baseUrl().toString());
    QCOMPARE(MessageBar::instance().text(), errorText(L::of(), code));
    QCOMPARE(session.me()->raw, before);
    QCOMPARE(changed.size(), 0);
}

void TestSettingsControls::preferenceWritesKeepTheirOrder()
{
    Session &session = m_bed->session().session();
    QList<QByteArray> arrived;
    // The first write's answer is slow; the second's comes at once.
    m_bed->server().route(u"PUT"_s, u"/api/auth/me/preferences"_s, [&arrived](const fixtures::RecordedRequest &request) {
        // Noted on arrival, before any delay, so the list gives the order of the requests and not
        // of the answers.
        arrived.append(request.body);
        const QJsonObject body = request.json().toObject();
        // Each answer echoes the value of its own request, so the final account tells which answer
        // was applied last.
        Reply reply = Reply::json(accountWith(u"subtitleMode"_s, body.value(u"subtitleMode"_s)));
        // If both writes were under way together, "off" would be answered first and the late
        // "always" would then overwrite it. The account can end on "off" only if the slow first
        // answer does not win.
        if (arrived.size() == 1)
            reply.delay(300);
        return reply;
    });
    SettingsPageState page;
    page.savePreference(u"subtitleMode"_s, u"always"_s);
    // Asked for without waiting for the first write, so the two overlap unless the writes are
    // queued.
    page.savePreference(u"subtitleMode"_s, u"off"_s);
    QTRY_COMPARE(arrived.size(), 2);
    // Both answers are in.
    QVERIFY(m_answers.waitIdle());
    fixtures::settle();
    QCOMPARE(arrived, (QList<QByteArray>{R"({"subtitleMode":"always"})", R"({"subtitleMode":"off"})"}));
    // The last write's answer is the account shown.
    QCOMPARE(session.me()->pref(u"subtitleMode"_s, QString()), u"off"_s);
}

void TestSettingsControls::shortDateInLocalTime_data()
{
    QTest::addColumn<QString>("time");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("text");
    QTest::newRow("winter") << u"2025-03-05T08:07:00Z"_s << u"en"_s << u"5 Mar 2025 · 09:07"_s;
    QTest::newRow("winter, Dutch") << u"2025-03-05T08:07:00Z"_s << u"nl"_s << u"5 mrt 2025 · 09:07"_s;
    // Amsterdam is one hour ahead in winter: 23:30 on the 5th becomes 00:30 on the 6th, so the day
    // must come from local time too.
    QTest::newRow("just before midnight UTC") << u"2025-03-05T23:30:00Z"_s << u"en"_s << u"6 Mar 2025 · 00:30"_s;
    // Two hours ahead in summer: 22:05 on 31 May becomes 00:05 on 1 June, which changes the month
    // as well.
    QTest::newRow("summer time, May") << u"2025-05-31T22:05:00Z"_s << u"nl"_s << u"1 jun 2025 · 00:05"_s;
    QTest::newRow("mei") << u"2024-05-09T10:00:00Z"_s << u"nl"_s << u"9 mei 2024 · 12:00"_s;
    // One minute before summer time ends at 01:00 UTC, so two hours are still added: 00:59 gives
    // 02:59. The next row is noon on the same day, when only one hour is added.
    QTest::newRow("okt") << u"2024-10-27T00:59:00Z"_s << u"nl"_s << u"27 okt 2024 · 02:59"_s;
    QTest::newRow("another language reads English") << u"2024-10-27T12:00:00Z"_s << u"de"_s
                                                     << u"27 Oct 2024 · 13:00"_s;
}

void TestSettingsControls::shortDateInLocalTime()
{
    QFETCH(QString, time);
    QFETCH(QString, language);
    QFETCH(QString, text);
    const auto parsed = ShortDate::date(QJsonValue(time));
    // The parsed date is optional. This check leaves the function before an empty one is
    // dereferenced below.
    QVERIFY(parsed);
    QCOMPARE(shortDate(*parsed, language), text);
}

void TestSettingsControls::dateReadsOnlyIsoText_data()
{
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<bool>("read");
    // Refused for its JSON type: a number is not converted to a date.
    QTest::newRow("a number") << QJsonValue(1741162020) << false;
    QTest::newRow("null") << QJsonValue(QJsonValue::Null) << false;
    QTest::newRow("no date") << QJsonValue(u"x"_s) << false;
    QTest::newRow("ISO text") << QJsonValue(u"2025-03-05T08:07:00Z"_s) << true;
}

void TestSettingsControls::dateReadsOnlyIsoText()
{
    QFETCH(QJsonValue, value);
    QFETCH(bool, read);
    QCOMPARE(ShortDate::date(value).has_value(), read);
}

// The comma between argc and argv is inside parentheses, so the declaration reaches the macro as
// one argument.
ORVELO_TEST_RUN(TestSettingsControls, QGuiApplication app(argc, argv);)

#include "test_settings_controls.moc"
