// The account actions and their dialogs: approving another device's
// quick-connect code, changing the password (its dialog's model and its
// view), the account page frame and the sheet's marked option.
#include "test_program.h"
#include "answer_watch.h"
#include "core/nav/dialog_service.h"
#include "kit/error_text.h"
#include "kit/focus/focus_navigator.h"
#include "kit/message_bar.h"
#include "l10n/l.h"
#include "l10n/l_texts.h"
#include "settings/account_actions.h"
#include "settings/password_dialog_state.h"
#include "settings/settings_page_state.h"
#include "page_test_bed.h"
#include "scripted_dialogs.h"
#include "task_wait.h"

#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

using namespace Qt::StringLiterals;
using fixtures::Reply;

namespace {
// Runs the account flows, which are coroutines, from their first dialog to the final message
// against a fake server in a shared test bed. Some tests queue answers in ScriptedDialogs or drive
// the dialog's model; others open the real dialogs in a window with a DialogHost and press keys.
// fixtures::wait blocks until a flow ends, while fixtures::track lets it run so that the test can
// act midway. Bed, window and message bar live across tests, so cleanup() clears what a test left
// behind. pickFrom takes its lists by value because a coroutine can outlive the arguments of its
// call.
QCoro::Task<void> pickFrom(QStringList options, QStringList hints, std::optional<int> current)
{
    co_await DialogService::instance()->sheet(u"Pick"_s, options, {}, hints, current);
}
} // namespace

class TestAccountActions : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void approveCode_data();
    void approveCode();
    void approvalStopsWhenThePageCloses();

    void passwordSave_data();
    void passwordSave();
    void passwordDismissedSaysNothing();

    void passwordDialogShowsBullets();
    void accountPageFrame();
    void sheetFocusesTheMarkedOption_data();
    void sheetFocusesTheMarkedOption();

private:
    void showHost();
    // Sends one key click per character to the window, which hands it to the item with active
    // focus, so the field must have that focus first. toLatin1() limits the text to Latin-1
    // characters.
    void type(const QString &text)
    {
        for (const QChar c : text)
            QTest::keyClick(m_window.get(), c.toLatin1());
    }
    // Searches afresh at each call and gives null while there is no such item, so a test can wait
    // for one to appear or to go.
    QQuickItem *find(const QString &name) const { return fixtures::findItem(m_window->contentItem(), name); }

    // Before the bed: it watches the answers of the bed's session.
    fixtures::AnswerWatch m_answers;
    std::unique_ptr<fixtures::PageTestBed> m_bed;
    // A plain object registered as a host of the message bar; the tests read the bar's own state
    // and need no view of it.
    QObject m_barHost;
    std::unique_ptr<QQuickWindow> m_window;
    // As the last member it is destroyed first: before the window that shows it and before the bed
    // whose engine created it. Setting a parent item does not pass on ownership.
    std::unique_ptr<QQuickItem> m_host;
};

void TestAccountActions::initTestCase()
{
    m_bed = std::make_unique<fixtures::PageTestBed>();
    MessageBar::instance().addHost(&m_barHost);
    // The expected texts are English, and passwordSave_data() already asks errorText() for one
    // while it builds its table.
    LTexts::instance().setLocale(u"en"_s);
    // Requests made while the bed was starting must not count in the first test.
    m_bed->server().clearRequests();
}

// Runs after each data row too, and also when a check has failed and left the test halfway.
// Without it, an open dialog, a shown message or an old route would reach the next row and spoil
// its counts.
void TestAccountActions::cleanup()
{
    DialogService::instance()->dismissAll();
    MessageBar::instance().dismiss();
    m_bed->server().clearRequests();
    m_bed->server().clearRoutes();
    fixtures::settle();
}

void TestAccountActions::approveCode_data()
{
    QTest::addColumn<QVariant>("typed");         // invalid: cancelled
    QTest::addColumn<QString>("lookup");         // the path asked; empty: none
    QTest::addColumn<int>("status");             // of the look-up
    QTest::addColumn<QJsonValue>("device");      // the look-up's answer
    QTest::addColumn<QString>("question");       // the confirmation's title; empty: none asked
    QTest::addColumn<QString>("details");        // its message
    QTest::addColumn<QVariant>("confirmed");     // invalid: dismissed
    QTest::addColumn<int>("approveStatus");
    QTest::addColumn<QString>("message");        // the message bar; empty: none

    const QJsonObject tv{{"name", "Den TV"}, {"platform", "Android TV"}, {"appVersion", "2.1"}};
    // The code is tidied before use: spaces go, also the inner one, and letters become capitals,
    // so " ab-c 12 " turns into AB-C12. The hyphen stays.
    QTest::newRow("approved") << QVariant(u" ab-c 12 "_s) << u"/api/quick-connect/AB-C12"_s << 200
                              << QJsonValue(tv) << u"Sign in Den TV with your profile?"_s << u"Android TV 2.1"_s
                              << QVariant(true) << 204 << u"Den TV is signed in."_s;
    QTest::newRow("a slash stays in its segment")
        << QVariant(u"a/b"_s) << u"/api/quick-connect/A%2FB"_s << 404 << QJsonValue(QJsonObject{{"error", "not_found"}})
        << QString() << QString() << QVariant() << 0 << u"not_found"_s;
    QTest::newRow("cancelled at the code") << QVariant() << QString() << 0 << QJsonValue() << QString() << QString()
                                           << QVariant() << 0 << QString();
    // Nothing is left of this code once the spaces are gone, so the flow ends as if cancelled,
    // without a request or a message.
    QTest::newRow("a blank code") << QVariant(u"   "_s) << QString() << 0 << QJsonValue() << QString() << QString()
                                  << QVariant() << 0 << QString();
    QTest::newRow("declined") << QVariant(u"abc"_s) << u"/api/quick-connect/ABC"_s << 200 << QJsonValue(tv)
                              << u"Sign in Den TV with your profile?"_s << u"Android TV 2.1"_s << QVariant(false) << 0
                              << QString();
    QTest::newRow("dismissed") << QVariant(u"abc"_s) << u"/api/quick-connect/ABC"_s << 200 << QJsonValue(tv)
                               << u"Sign in Den TV with your profile?"_s << u"Android TV 2.1"_s << QVariant() << 0
                               << QString();
    // Platform and version may be missing from the answer. The question is then asked with an
    // empty message.
    QTest::newRow("no platform or version") << QVariant(u"abc"_s) << u"/api/quick-connect/ABC"_s << 200
                                            << QJsonValue(QJsonObject{{"name", "Phone"}})
                                            << u"Sign in Phone with your profile?"_s << QString() << QVariant(true)
                                            << 204 << u"Phone is signed in."_s;
    // The look-up succeeds with 200, but a list is no device, so the flow reports invalid_response
    // and asks nothing.
    QTest::newRow("a list answer") << QVariant(u"abc"_s) << u"/api/quick-connect/ABC"_s << 200
                                   << QJsonValue(QJsonArray{tv}) << QString() << QString() << QVariant() << 0
                                   << u"invalid_response"_s;
    QTest::newRow("the approval refused") << QVariant(u"abc"_s) << u"/api/quick-connect/ABC"_s << 200
                                          << QJsonValue(tv) << u"Sign in Den TV with your profile?"_s
                                          << u"Android TV 2.1"_s << QVariant(true) << 500 << u"http_500"_s;
}

void TestAccountActions::approveCode()
{
    QFETCH(QVariant, typed);
    QFETCH(QString, lookup);
    QFETCH(int, status);
    QFETCH(QJsonValue, device);
    QFETCH(QString, question);
    QFETCH(QString, details);
    QFETCH(QVariant, confirmed);
    QFETCH(int, approveStatus);
    QFETCH(QString, message);

    fixtures::FakeServer &server = m_bed->server();
    server.route(u"GET"_s, u"/api/quick-connect/*"_s, Reply::json(device, status));
    // The 500 has a plain text body without an error code, so the message has to come from the
    // status: http_500. Rows that must not approve have 0 here and still get a working 204 route,
    // so a stray approval would show up in the count below.
    server.route(u"POST"_s, u"/api/quick-connect/approve"_s,
                 approveStatus == 500 ? Reply::text("no", 500) : Reply::empty(approveStatus ? approveStatus : 204));
    fixtures::ScriptedDialogs dialogs;
    // Both answers are queued before the flow starts. When it ends at the code, the second one is
    // simply not used.
    dialogs.answerNext(typed);
    dialogs.answerNext(confirmed);
    SettingsPageState page;

    // The leading :: is needed: inside the class the test slot of the same name hides the free
    // function.
    fixtures::wait(::approveCode(&page));
    fixtures::settle();

    QVERIFY(!dialogs.requests().isEmpty());
    const auto &ask = dialogs.requests().first();
    QCOMPARE(ask.kind, u"text"_s);
    QCOMPARE(ask.args.value(u"title"_s).toString(), u"Approve a Quick Connect code"_s);
    QCOMPARE(ask.args.value(u"label"_s).toString(), u"Code"_s);
    QCOMPARE(ask.args.value(u"hint"_s).toString(), u"Enter the code shown on the other device."_s);

    const QList<fixtures::RecordedRequest> requests = server.requests();
    // The wildcard counts a look-up of whatever code, so one sent with a wrong code is counted as
    // well; its exact path is compared next.
    QCOMPARE(server.count(u"GET"_s, u"/api/quick-connect/*"_s), lookup.isEmpty() ? 0 : 1);
    if (!lookup.isEmpty())
        QCOMPARE(requests.first().path, lookup);
    QCOMPARE(dialogs.requests().size(), question.isEmpty() ? 1 : 2);
    if (!question.isEmpty()) {
        const auto &confirm = dialogs.requests().at(1);
        QCOMPARE(confirm.kind, u"question"_s);
        QCOMPARE(confirm.args.value(u"title"_s).toString(), question);
        QCOMPARE(confirm.args.value(u"text"_s).toString(), details);
        QCOMPARE(confirm.args.value(u"accept"_s).toString(), u"Approve"_s);
    }
    const bool posted = confirmed.isValid() && confirmed.toBool();
    QCOMPARE(server.count(u"POST"_s, u"/api/quick-connect/approve"_s), posted ? 1 : 0);
    // section('/', 3) takes the code from the look-up path: "/api/quick-connect/AB-C12" splits
    // into "", "api", "quick-connect" and "AB-C12". This works because the approved rows have no
    // escaped characters in their codes.
    if (posted)
        QCOMPARE(server.last().body, QByteArray(R"({"code":")") + lookup.section(u'/', 3).toUtf8() + "\"}");

    QCOMPARE(MessageBar::instance().shown(), !message.isEmpty());
    if (!message.isEmpty()) {
        // The table holds either a finished sentence or a bare error code. Codes such as not_found
        // have no space, and those go through errorText() first.
        const bool code = !message.contains(u' ');
        QCOMPARE(MessageBar::instance().text(), code ? errorText(L::of(), message) : message);
    }
}

void TestAccountActions::approvalStopsWhenThePageCloses()
{
    // The delay keeps the look-up unanswered while the page is destroyed.
    m_bed->server().route(u"GET"_s, u"/api/quick-connect/*"_s,
                          Reply::json(QJsonObject{{"name", "TV"}}).delay(200));
    fixtures::ScriptedDialogs dialogs;
    dialogs.answerNext(u"abc"_s);
    auto page = std::make_unique<SettingsPageState>();
    auto flow = fixtures::track(::approveCode(page.get()));
    // The request must have reached the server before the page goes; otherwise the test could end
    // the flow at an earlier step.
    QTRY_COMPARE(m_bed->server().count(u"GET"_s, u"/api/quick-connect/*"_s), 1);
    page.reset();
    QTRY_VERIFY(flow->done);
    // The code prompt remains the one dialog: with the page gone, the late answer leads to no
    // question.
    QCOMPARE(dialogs.requests().size(), 1);
    QVERIFY(!MessageBar::instance().shown());
}

void TestAccountActions::passwordSave_data()
{
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("next");
    QTest::addColumn<QString>("refusal"); // the server's code; empty: changed
    QTest::addColumn<QString>("message"); // the dialog's error line

    QTest::newRow("changed") << u"old secret"_s << u"new secret 1"_s << QString() << QString();
    // Empty fields are not stopped on this side; the server refuses them. A code without a text of
    // its own gives the general sentence with the code in brackets.
    QTest::newRow("empty fields go as typed") << QString() << QString() << u"password_too_short"_s
                                              << u"Something went wrong (password_too_short)."_s;
    QTest::newRow("wrong current password") << u"nope"_s << u"long enough"_s << u"invalid_current_password"_s
                                            << u"The current password is wrong."_s;
    // The spaces around these passwords must arrive unchanged, unlike those in a quick-connect
    // code.
    QTest::newRow("server error") << u" a "_s << u"b "_s << u"http_500"_s << errorText(L::of(), u"http_500"_s);
}

void TestAccountActions::passwordSave()
{
    QFETCH(QString, current);
    QFETCH(QString, next);
    QFETCH(QString, refusal);
    QFETCH(QString, message);

    Reply reply = refusal.isEmpty()              ? Reply::empty()
                  : refusal == u"http_500"_s ? Reply::text("down", 500)
                                               : Reply::error(refusal, 400);
    // The delay leaves time to see the model busy and to try a second save.
    m_bed->server().route(u"POST"_s, u"/api/auth/me/password"_s, reply.delay(150));
    fixtures::ScriptedDialogs dialogs;
    SettingsPageState page;
    auto flow = fixtures::track(::changePassword(&page));
    // No answer is queued, so the dialog stays open and the test works on its model directly.
    QTRY_COMPARE(dialogs.requests().size(), 1);
    QCOMPARE(dialogs.last().kind, u"password"_s);
    QCOMPARE(dialogs.last().args.value(u"title"_s).toString(), u"Change password"_s);
    // A QPointer turns null when the model is destroyed with its dialog, so the wait below can
    // test it without touching a dead object.
    QPointer<PasswordDialogState> model = qobject_cast<PasswordDialogState *>(dialogs.last().model.data());
    QVERIFY(model);

    model->save(current, next);
    QVERIFY(model->busy());
    // A second Save while the first runs sends nothing.
    model->save(u"x"_s, u"y"_s);
    // A saved password closes the dialog, which takes its model with it
    // (maybe before the flow has ended).
    QTRY_VERIFY(flow->done || !model || !model->busy());
    QCOMPARE(m_bed->server().count(u"POST"_s, u"/api/auth/me/password"_s), 1);
    const QJsonObject body{{"currentPassword", current}, {"newPassword", next}};
    QCOMPARE(m_bed->server().last().json().toObject(), body);
    // Comparing QJsonObjects ignores the order of the keys, so the order is checked in the raw
    // body.
    QCOMPARE(m_bed->server().last().body.indexOf("currentPassword") < m_bed->server().last().body.indexOf("newPassword"),
             true);

    // On success the model may be gone already, so this branch does not touch it and leaves before
    // the checks that do.
    if (refusal.isEmpty()) {
        QTRY_VERIFY(flow->done);
        QCOMPARE(MessageBar::instance().text(), u"Password changed."_s);
        QVERIFY(MessageBar::instance().shown());
        return;
    }
    // The refusal stays in the dialog, which stays open for another try.
    QCOMPARE(model->message(), message);
    QVERIFY(!flow->done);
    QVERIFY(!MessageBar::instance().shown());
    // The language changes while the refusal is on screen. The message has to follow, so it cannot
    // be a text fixed when the answer came.
    LTexts::instance().setLocale(u"nl"_s);
    if (refusal == u"invalid_current_password"_s)
        QCOMPARE(model->message(), u"Het huidige wachtwoord klopt niet."_s);
    // Back to English before the next comparison, since the expected message is the English one.
    LTexts::instance().setLocale(u"en"_s);
    // The next attempt succeeds; the old error stays while it runs.
    m_bed->server().route(u"POST"_s, u"/api/auth/me/password"_s, Reply::empty().delay(150));
    model->save(u"demo"_s, u"long enough"_s);
    QCOMPARE(model->message(), message);
    QTRY_VERIFY(flow->done);
    QVERIFY(MessageBar::instance().shown());
}

void TestAccountActions::passwordDismissedSaysNothing()
{
    fixtures::ScriptedDialogs dialogs;
    // An invalid QVariant stands for a dialog closed without a result.
    dialogs.answerNext(QVariant());
    SettingsPageState page;
    fixtures::wait(::changePassword(&page));
    QCOMPARE(dialogs.requests().size(), 1);
    QCOMPARE(m_bed->server().count(u"POST"_s, u"/api/auth/me/password"_s), 0);
    QVERIFY(!MessageBar::instance().shown());
}

// Builds the window and its dialog host at the first call and keeps them for later tests; after
// that it just brings the window to the front. Items get active focus only in the active window,
// so the focus and key checks depend on this.
void TestAccountActions::showHost()
{
    if (m_window) {
        // Another test's window may have taken the activation.
        m_window->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get(), 20000));
        return;
    }
    m_window = std::make_unique<QQuickWindow>();
    m_window->resize(1000, 700);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get(), 20000));
    FocusNavigator::instance().install(m_window.get());
    QQmlComponent host(&m_bed->engine(), QUrl(u"qrc:/Orvelo/DialogHost.qml"_s));
    // A failed create() leaves m_host null, and the next check then prints the component's own
    // error.
    m_host.reset(qobject_cast<QQuickItem *>(host.create()));
    QVERIFY2(m_host, qPrintable(host.errorString()));
    // An item created from a component has no visual parent yet; without this it would not be part
    // of the window.
    m_host->setParentItem(m_window->contentItem());
    m_window->requestActivate();
}

void TestAccountActions::passwordDialogShowsBullets()
{
    showHost();
    // The delay keeps the request running long enough to see Save disabled.
    m_bed->server().route(u"POST"_s, u"/api/auth/me/password"_s,
                          Reply::error(u"invalid_current_password"_s, 400).delay(200));
    SettingsPageState page;
    auto flow = fixtures::track(::changePassword(&page));
    QTRY_VERIFY(find(u"passwordCurrent"_s) && find(u"passwordCurrent"_s)->hasActiveFocus());
    type(u"s3cret"_s);
    QQuickItem *current = find(u"passwordCurrent"_s);
    QQuickItem *next = find(u"passwordNew"_s);
    // The named item wraps the real text input, which holds the text, the masked text and the
    // hints.
    auto *currentInput = current->property("input").value<QQuickItem *>();
    auto *nextInput = next->property("input").value<QQuickItem *>();
    QCOMPARE(currentInput->property("text").toString(), u"s3cret"_s);
    // text keeps what was typed, while displayText shows one bullet for each of the 6 characters.
    QCOMPARE(currentInput->property("displayText").toString(), QString(6, QChar(0x2022)));
    nextInput->forceActiveFocus();
    type(u"longer one"_s);
    QCOMPARE(nextInput->property("displayText").toString(), QString(10, QChar(0x2022)));
    const int hints = currentInput->property("inputMethodHints").toInt();
    // The hints ask input methods not to store the password or to suggest words from it.
    QVERIFY(hints & Qt::ImhSensitiveData);
    QVERIFY(hints & Qt::ImhNoPredictiveText);
    QVERIFY(nextInput->property("inputMethodHints").toInt() & Qt::ImhSensitiveData);
    // Enter in a field does not save.
    QTest::keyClick(m_window.get(), Qt::Key_Return);
    // A request sent by mistake needs time to arrive; counting at once could miss it.
    QVERIFY(m_answers.waitIdle());
    QCOMPARE(m_bed->server().count(u"POST"_s, u"/api/auth/me/password"_s), 0);
    // Save shows the refusal as the dialog's error line.
    QQuickItem *save = find(u"passwordSave"_s);
    // Emits the button's signal directly. Its handlers in this thread have run when the call
    // returns, so the next check needs no wait.
    QMetaObject::invokeMethod(save, "clicked");
    // Save is disabled while the request runs.
    QVERIFY(!save->isEnabled());
    QTRY_COMPARE(find(u"passwordError"_s)->property("text").toString(), u"The current password is wrong."_s);
    QVERIFY(save->isEnabled());
    // The typed password is sent, not the bullets.
    QCOMPARE(m_bed->server().last().json().toObject().value(u"currentPassword"_s).toString(), u"s3cret"_s);
    // Escape closes without a message; the fields are emptied.
    QTest::keyClick(m_window.get(), Qt::Key_Escape);
    QTRY_VERIFY(flow->done);
    QVERIFY(!MessageBar::instance().shown());
}

void TestAccountActions::accountPageFrame()
{
    // Declared before the page, so the page is destroyed first and its window after it.
    std::unique_ptr<QQuickWindow> window;
    auto page = m_bed->showInWindow(QUrl(u"qrc:/Orvelo/AccountPage.qml"_s), {{u"title"_s, u"My devices"_s}}, window);
    QVERIFY(page);
    // The title is given as "My devices" and shown in capitals.
    QCOMPARE(fixtures::findItem(page.get(), u"accountPageTitle"_s)->property("text").toString(), u"MY DEVICES"_s);
    QQuickItem *back = fixtures::findItem(page.get(), u"accountPageBack"_s);
    QCOMPARE(back->property("text").toString(), u"Back"_s);
    QQuickItem *body = fixtures::findItem(page.get(), u"accountPageBody"_s);
    QQuickItem *header = fixtures::findItem(page.get(), u"accountPageTitle"_s)->parentItem();
    // 16 at the sides, 12 at the top, 12 between header and body, nothing below.
    QCOMPARE(header->x(), 16.0);
    QCOMPARE(header->y(), 12.0);
    QCOMPARE(body->y(), header->y() + header->height() + 12);
    QCOMPARE(body->x() + body->width(), page->width() - 16);
    QCOMPARE(body->y() + body->height(), page->height());
}

void TestAccountActions::sheetFocusesTheMarkedOption_data()
{
    QTest::addColumn<int>("current"); // -2: none given
    QTest::addColumn<int>("focused"); // -1: no option
    // An absent mark and a mark of -1 differ: without one the first option gets the focus, with -1
    // no option does.
    QTest::newRow("unmarked sheet") << -2 << 0;
    QTest::newRow("marked second") << 1 << 1;
    QTest::newRow("marked none") << -1 << -1;
}

void TestAccountActions::sheetFocusesTheMarkedOption()
{
    QFETCH(int, current);
    QFETCH(int, focused);
    showHost();
    const QStringList options{u"One"_s, u"Two"_s, u"Three"_s};
    const QStringList hints{QString(), u"The second"_s, QString()};
    // -2 becomes an empty optional, while -1 is passed on as a real value.
    auto flow = fixtures::track(pickFrom(options, hints, current == -2 ? std::nullopt : std::optional<int>(current)));
    // The third option is the last, so once it exists the sheet has built its list.
    QTRY_VERIFY(find(u"sheetOption-2"_s));
    // The sheet has opened and placed its focus.
    QTRY_VERIFY(m_host->property("newest").value<QObject *>()
                && m_host->property("newest").value<QObject *>()->property("opened").toBool());
    // A missing focus cannot be waited for, so the wait applies to rows that expect one. The loop
    // below then checks each option, after pending work has been drained.
    if (focused >= 0)
        QTRY_VERIFY(find(u"sheetOption-%1"_s.arg(focused))->hasActiveFocus());
    QVERIFY(fixtures::drain());
    for (int i = 0; i < options.size(); ++i)
        QCOMPARE(find(u"sheetOption-%1"_s.arg(i))->hasActiveFocus(), i == focused);
    QQuickItem *hint = fixtures::findItem(find(u"sheetOption-1"_s), u"sheetOptionHint"_s);
    QVERIFY(hint && hint->isVisible());
    QCOMPARE(hint->property("text").toString(), u"The second"_s);
    // Nobody picks an option here, so the flow is still waiting and has to be ended by dismissing
    // the sheet.
    DialogService::instance()->dismissAll();
    QTRY_VERIFY(flow->done);
    // The host is shared by the rows, so the options must be gone before the next row looks for
    // the same names.
    QTRY_VERIFY(!find(u"sheetOption-0"_s));
}

ORVELO_TEST_MAIN(TestAccountActions)
#include "test_account_actions.moc"
