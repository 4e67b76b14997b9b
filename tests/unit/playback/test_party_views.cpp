// The watch party's views: the join dialog and the way in from the menus,
// the share dialog with its invitations, the party panel for host and
// guest, the floating reaction and the share code's QR level.
#include "test_program.h"
#include "core/nav/navigator.h"
#include "core/net/api.h"
#include "kit/focus/focus_navigator.h"
#include "kit/message_bar.h"
#include "kit/qr_code.h"
#include "page_test_bed.h"
#include "playback/party/join_dialog_state.h"
#include "playback/party/party_client.h"
#include "playback/party/party_share_dialog_state.h"
#include "scripted_dialogs.h"
#include "task_wait.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QWebSocket>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using fixtures::Reply;

namespace {

using fixtures::findItem;

// An item that does not exist counts as not shown, so a negative check holds both for a row that
// was not created and for one that is hidden. isVisible() gives the effective visibility: an item
// under a hidden parent is not shown either.
bool shown(QQuickItem *root, const QString &name)
{
    QQuickItem *item = findItem(root, name);
    return item && item->isVisible();
}

} // namespace

// The tests share one PageTestBed with its fake server, session and QML engine, and cleanup()
// resets what they leave behind. Some drive the dialog states directly, others go through the
// function that opens a dialog and answer it by its model, and the view tests load the QML from
// the resources. Requests and bindings finish in the event loop, so most results are awaited with
// QTRY macros, while flags such as busy() are checked right after the call that sets them.
class TestPartyViews : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void joinLooksUpTheCode_data();
    void joinLooksUpTheCode();
    void joinPartyWithCodeOpensThePlayer();
    void invitationsReportTheCount_data();
    void invitationsReportTheCount();
    void presentInviteesStayTickedAndUnsent();
    void failedInvitationKeepsTheSelection();
    void inviteesThatFailLeaveTheLink();
    void panelForHostAndGuest_data();
    void panelForHostAndGuest();
    void dialogViewsShowTheirModels();
    void theFocusedInviteeShowsInALongList();
    void reactionFadesOverItsLastFifth();
    void shareCodeUsesLevelLow();

private:
    fixtures::FakeServer &server() { return m_bed->server(); }
    // The share dialog of party AB12 opened in `window`, with its state
    // (`share`, which the dialog owns); null when it failed to build.
    std::unique_ptr<QObject> openShareDialog(QQuickWindow &window, PartyShareDialogState *&share)
    {
        // Nothing owns the state until the dialog exists, so the failure path below has to delete
        // it by hand. After that `share` points at a deleted object, which is why callers check
        // the returned dialog before they touch it.
        share = new PartyShareDialogState(api(), u"AB12"_s, u"m1"_s);
        QQmlComponent view(&m_bed->engine(), QUrl(u"qrc:/Orvelo/PartyShareDialog.qml"_s));
        // The model goes in as an initial property so that the first evaluation of the bindings
        // already finds it. The window's content item as parent is what puts the popup into that
        // window.
        std::unique_ptr<QObject> dialog(view.createWithInitialProperties(
            {{u"model"_s, QVariant::fromValue(share)}, {u"parent"_s, QVariant::fromValue(window.contentItem())}}));
        if (!dialog) {
            qWarning() << view.errorString();
            delete share;
            return nullptr;
        }
        // From here the state dies with the dialog, so a caller may use `share` just as long as it
        // holds the returned pointer.
        share->setParent(dialog.get());
        QMetaObject::invokeMethod(dialog.get(), "open");
        return dialog;
    }
    std::shared_ptr<Api> api() { return m_bed->session().api(); }

    // Made in initTestCase(), so server() and api() have nothing to work on before that.
    std::unique_ptr<fixtures::PageTestBed> m_bed;
    QObject m_host;
};

void TestPartyViews::initTestCase()
{
    m_bed = std::make_unique<fixtures::PageTestBed>();
    // The bar is a singleton, so one registration serves the whole run. A plain QObject is host
    // enough, because the tests read shown() and text() from the bar itself and not from a view.
    MessageBar::instance().addHost(&m_host);
}

// Qt Test runs this after each test function and each data row, also after a failed one. Without
// it a page, a message or a logged request would carry over and upset the next checks on top(),
// shown(), count() and last().
void TestPartyViews::cleanup()
{
    fixtures::PageTestBed::popAll();
    MessageBar::instance().dismiss();
    server().clearRequests();
}

void TestPartyViews::joinLooksUpTheCode_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("path");      // empty: no look-up
    QTest::addColumn<QJsonObject>("answer");
    QTest::addColumn<QString>("itemId");    // empty: not found
    // Blanks are dropped and letters raised before the look-up: " ab c12 " becomes ABC12, which is
    // the code in the path.
    QTest::newRow("small letters and a blank") << u" ab c12 "_s << u"/api/parties/ABC12"_s
                                               << QJsonObject{{"canSee", true}, {"itemId", "m5"}} << u"m5"_s;
    // Without its blank this is ABC, three characters, and is refused without a request. The four
    // characters of QQQQ below are looked up.
    QTest::newRow("three characters") << u"ab c"_s << QString() << QJsonObject{} << QString();
    // An answer that names an item still counts as not found when canSee is false.
    QTest::newRow("not visible") << u"QQQQ"_s << u"/api/parties/QQQQ"_s
                                 << QJsonObject{{"canSee", false}, {"itemId", "m5"}} << QString();
    // The empty answer makes the test register no route, so the look-up itself fails and must end
    // as not found too.
    QTest::newRow("no such party") << u"ZZZZ"_s << u"/api/parties/ZZZZ"_s << QJsonObject{} << QString();
}

void TestPartyViews::joinLooksUpTheCode()
{
    QFETCH(QString, typed);
    QFETCH(QString, path);
    QFETCH(QJsonObject, answer);
    QFETCH(QString, itemId);
    if (!answer.isEmpty())
        server().route("GET", path, Reply::json(answer));
    JoinDialogState dialog(api());
    QSignalSpy finished(&dialog, &JoinDialogState::finished);
    dialog.join(typed);
    if (path.isEmpty()) {
        // A code that is too short is turned down inside join(), so busy() is already false when
        // the call returns.
        QVERIFY(!dialog.busy());
        // A request sent by mistake would need a moment to reach the server; counting at once
        // would find 0 in any case.
        QTest::qWait(20);
        QCOMPARE(server().count(u"GET"_s, u"/api/parties/*"_s), 0);
        return;
    }
    // join() sets busy() before the event loop runs. That flag is what makes the second call below
    // a no-op, and the count of one request afterwards proves it.
    QVERIFY(dialog.busy());
    // A second press while it looks up asks nothing more.
    dialog.join(typed);
    QTRY_VERIFY(!dialog.busy());
    QCOMPARE(server().count(u"GET"_s, u"/api/parties/*"_s), 1);
    QCOMPARE(server().last().path, path);
    // Not found leaves the dialog open: the flag is set for the view, and finished() is not
    // emitted.
    if (itemId.isEmpty()) {
        QVERIFY(dialog.notFound());
        QCOMPARE(finished.size(), 0);
        return;
    }
    QVERIFY(!dialog.notFound());
    QCOMPARE(finished.size(), 1);
    const QVariantMap result = finished.first().first().toMap();
    QCOMPARE(result.value(u"itemId"_s).toString(), itemId);
    // The result carries the tidied code and not the typed text. section() takes the last piece of
    // the path, so /api/parties/ABC12 gives ABC12.
    QCOMPARE(result.value(u"code"_s).toString(), path.section(u'/', -1));
}

void TestPartyViews::joinPartyWithCodeOpensThePlayer()
{
    // Has to exist before joinPartyWithCode() asks for its dialog. It records the request and its
    // model, and the test then plays the user by calling the model.
    fixtures::ScriptedDialogs dialogs;
    server().route("GET", "/api/parties/ABC12", Reply::json(QJsonObject{{"canSee", true}, {"itemId", "m5"}}));
    QObject opener;
    const auto joined = fixtures::track(joinPartyWithCode(&opener));
    // The dialog is asked for before the first return to the event loop, so no waiting is needed
    // here.
    QCOMPARE(dialogs.requests().size(), 1);
    QCOMPARE(dialogs.last().kind, u"joinParty"_s);
    QCOMPARE(dialogs.last().args.value(u"title"_s).toString(), u"Join a watch party"_s);
    auto *model = qobject_cast<JoinDialogState *>(dialogs.last().model.data());
    QVERIFY(model);
    model->join(u"abc12"_s);
    QQuickItem *page = nullptr;
    // The assignment inside the condition is repeated at each try, so `page` holds the player's
    // page once the look-up has been answered and the page pushed.
    QTRY_VERIFY((page = Navigator::instance()->top()) != nullptr);
    QCOMPARE(page->property("itemId").toString(), u"m5"_s);
    QCOMPARE(page->property("party").toString(), u"ABC12"_s);
    // The task spans the whole visit to the player: it is still open while the page is up and
    // completes after the pop below.
    QVERIFY(!joined->done);
    Navigator::instance()->pop();
    QTRY_VERIFY(joined->done);

    // Cancelled: no player.
    const auto cancelled = fixtures::track(joinPartyWithCode(&opener));
    // last() is now the request of the second call, so this cancels the new dialog and not the one
    // that was joined through.
    qobject_cast<JoinDialogState *>(dialogs.last().model.data())->cancel();
    QTRY_VERIFY(cancelled->done);
    QVERIFY(!Navigator::instance()->top());
}

void TestPartyViews::invitationsReportTheCount_data()
{
    QTest::addColumn<QJsonObject>("answer");
    QTest::addColumn<QString>("message");
    QTest::newRow("one") << QJsonObject{{"sent", 1}} << u"1 invitation sent"_s;
    QTest::newRow("three") << QJsonObject{{"sent", 3}} << u"3 invitations sent"_s;
    // Without "sent" in the answer the message falls back on the number of ticked profiles, which
    // is 2 in the test below. The first two rows show that a given count wins over the selection
    // and that one invitation is worded in the singular.
    QTest::newRow("no count: the selection") << QJsonObject{} << u"2 invitations sent"_s;
}

void TestPartyViews::invitationsReportTheCount()
{
    QFETCH(QJsonObject, answer);
    QFETCH(QString, message);
    fixtures::ScriptedDialogs dialogs;
    server().route("GET", "/api/parties/AB12/invitees",
                   Reply::json(QJsonArray{QJsonObject{{"id", "p2"}, {"name", "Bo"}},
                                          QJsonObject{{"id", "p3"}, {"name", "Cy"}}}));
    server().route("POST", "/api/parties/AB12/invite", Reply::json(answer));
    // show() goes the way the program does, through the dialog host, so the test gets at the state
    // by the recorded request. The tracked task is done when the dialog has finished.
    const auto shown = fixtures::track(PartyShareDialogState::show(api(), u"AB12"_s, u"m1"_s));
    QCOMPARE(dialogs.last().kind, u"partyShare"_s);
    auto *dialog = qobject_cast<PartyShareDialogState *>(dialogs.last().model.data());
    QVERIFY(dialog);
    QCOMPARE(dialog->link(), api()->baseUrl() + u"/watch/m1?party=AB12"_s);
    // The profiles come with the invitees answer, so the ticks wait until it is in.
    QTRY_VERIFY(!dialog->loading());
    dialog->toggle(u"p3"_s);
    dialog->toggle(u"p2"_s);
    dialog->invite();
    // Set within invite() itself, before the server has answered.
    QVERIFY(dialog->sending());
    QTRY_VERIFY(shown->done);
    // The ids go out in the order in which they were ticked, p3 before p2, and not in the order of
    // the list. The comparison is on the exact bytes.
    QCOMPARE(server().last().body, R"({"profileIds":["p3","p2"]})"_ba);
    QVERIFY(MessageBar::instance().shown());
    QCOMPARE(MessageBar::instance().text(), message);
}

void TestPartyViews::presentInviteesStayTickedAndUnsent()
{
    server().route("GET", "/api/parties/AB12/invitees",
                   Reply::json(QJsonArray{QJsonObject{{"id", "p2"}, {"name", "Bo"}, {"present", true}},
                                          QJsonObject{{"id", "p3"}, {"name", "Cy"}, {"account", "cy@home"}}}));
    server().route("POST", "/api/parties/AB12/invite", Reply::json(QJsonObject{{"sent", 1}}));
    PartyShareDialogState dialog(api(), u"AB12"_s, u"m1"_s);
    // Loading starts in the constructor, so a view bound to a new state shows it as busy from the
    // start.
    QVERIFY(dialog.loading());
    QTRY_VERIFY(!dialog.loading());
    // p2 is in the party already. Its row reads as ticked, yet toggling it changes nothing and it
    // does not count as selected, so it cannot end up in the invitation.
    dialog.toggle(u"p2"_s);
    QCOMPARE(dialog.selectedCount(), 0);
    QCOMPARE(dialog.inviteeList().first().toMap().value(u"ticked"_s), true);
    // Two toggles cancel each other out and leave the count at 0; the third one, further down, is
    // what selects p3 for the invitation.
    dialog.toggle(u"p3"_s);
    dialog.toggle(u"p3"_s);
    QCOMPARE(dialog.selectedCount(), 0);
    dialog.toggle(u"p3"_s);
    QCOMPARE(dialog.inviteeList().last().toMap().value(u"account"_s), u"cy@home"_s);
    QSignalSpy finished(&dialog, &PartyShareDialogState::finished);
    // The body checked below names p3 alone, although both rows read as ticked at this point.
    dialog.invite();
    QTRY_COMPARE(finished.size(), 1);
    QCOMPARE(server().last().body, R"({"profileIds":["p3"]})"_ba);
}

void TestPartyViews::failedInvitationKeepsTheSelection()
{
    server().route("GET", "/api/parties/AB12/invitees", Reply::json(QJsonArray{QJsonObject{{"id", "p3"}}}));
    server().route("POST", "/api/parties/AB12/invite", Reply::json(QJsonObject{{"error", "forbidden"}}, 403));
    PartyShareDialogState dialog(api(), u"AB12"_s, u"m1"_s);
    QTRY_VERIFY(!dialog.loading());
    dialog.toggle(u"p3"_s);
    QSignalSpy finished(&dialog, &PartyShareDialogState::finished);
    dialog.invite();
    // A refusal must clear sending(), or the dialog would stay locked. It must not emit finished()
    // either, because that would close the dialog and lose the selection.
    QTRY_VERIFY(!dialog.sending());
    QCOMPARE(finished.size(), 0);
    QCOMPARE(dialog.selected(), QStringList{u"p3"_s});
    QVERIFY(MessageBar::instance().shown());
    QVERIFY(MessageBar::instance().text().contains(u"forbidden"_s));
    // "Invite" works again.
    server().route("POST", "/api/parties/AB12/invite", Reply::json(QJsonObject{{"sent", 1}}));
    // Nothing is ticked again in between: the selection that survived the refusal is what this
    // second try sends.
    dialog.invite();
    QTRY_COMPARE(finished.size(), 1);
}

void TestPartyViews::inviteesThatFailLeaveTheLink()
{
    server().route("GET", "/api/parties/AB12/invitees", Reply::json(QJsonObject{{"error", "boom"}}, 500));
    PartyShareDialogState dialog(api(), u"A B"_s, u"m/1"_s);
    QTRY_VERIFY(!dialog.loading());
    // A failed load ends as an empty list without a message, since the link can be shared without
    // any invitees.
    QVERIFY(dialog.inviteeList().isEmpty());
    // The id is encoded as one path segment and the code as a query value: m/1 becomes m%2F1, and
    // the blank in "A B" becomes a plus sign.
    QCOMPARE(dialog.link(), api()->baseUrl() + u"/watch/m%2F1?party=A+B"_s);
    QVERIFY(!MessageBar::instance().shown());
}

void TestPartyViews::panelForHostAndGuest_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<bool>("hostOnly");
    QTest::addColumn<QStringList>("visible");
    QTest::addColumn<QStringList>("hidden");
    // The hello message in the test names p1 as the user's own profile, so a host of p1 gives the
    // host's panel and p2 a guest's. The line about the host's control appears for a guest while
    // hostOnly is on; the host has the switch instead.
    QTest::newRow("host") << u"p1"_s << false << QStringList{u"partyHostOnlySwitch"_s, u"partyEnd"_s}
                          << QStringList{u"partyLeave"_s, u"partyHostOnlyLine"_s};
    QTest::newRow("guest") << u"p2"_s << false << QStringList{u"partyLeave"_s}
                           << QStringList{u"partyHostOnlySwitch"_s, u"partyEnd"_s, u"partyHostOnlyLine"_s};
    QTest::newRow("guest, host only") << u"p2"_s << true << QStringList{u"partyLeave"_s, u"partyHostOnlyLine"_s}
                                      << QStringList{u"partyHostOnlySwitch"_s, u"partyEnd"_s};
}

void TestPartyViews::panelForHostAndGuest()
{
    QFETCH(QString, host);
    QFETCH(bool, hostOnly);
    QFETCH(QStringList, visible);
    QFETCH(QStringList, hidden);
    server().webSocket(u"/api/parties/*/ws"_s);
    // A guarded pointer, because the socket belongs to the server side and may be deleted there;
    // it then reads as null instead of dangling.
    QPointer<QWebSocket> peer;
    QStringList sent;
    // Context of both connections. It is declared after `peer` and `sent`, so it is destroyed
    // before them and cuts the lambdas off from these locals, also when a failed check leaves the
    // test early.
    QObject listening;
    connect(&server(), &fixtures::FakeServer::socketConnected, &listening, [&](QWebSocket *socket) { peer = socket; });
    connect(&server(), &fixtures::FakeServer::socketMessage, &listening,
            [&](QWebSocket *, const QString &message) { sent.append(message); });
    PartyClient party(api(), u"AB12"_s);
    party.connect();
    // The client's connection and the server's signal both need the event loop. Sending hello
    // before the socket is connected would lose it.
    QTRY_VERIFY(peer && peer->state() == QAbstractSocket::ConnectedState);
    const QJsonObject hello{
        {"type", "hello"}, {"you", "p1"}, {"hostProfileId", host}, {"hostOnly", hostOnly},
        {"chat", QJsonArray{QJsonObject{{"profileId", "p2"}, {"name", "<b>Bo</b>"}, {"text", "hi"}}}},
        {"state", QJsonObject{{"itemId", "m1"}}}};
    peer->sendTextMessage(QString::fromUtf8(QJsonDocument(hello).toJson(QJsonDocument::Compact)));
    // The one chat line shows that hello has been handled. The panel is made after this point, so
    // it starts with the right host and hostOnly.
    QTRY_COMPARE(party.chat().size(), 1);

    QQuickWindow window;
    window.resize(400, 700);
    QQmlComponent component(&m_bed->engine(), QUrl(u"qrc:/Orvelo/PartyPanel.qml"_s));
    // The panel gets a bare pointer to a local. `party` is declared before `made`, so it outlives
    // the panel that is bound to it.
    std::unique_ptr<QObject> made(component.createWithInitialProperties({{u"party"_s, QVariant::fromValue(&party)}}));
    QVERIFY2(made, qPrintable(component.errorString()));
    auto *panel = qobject_cast<QQuickItem *>(made.get());
    // An item made from a component has no place in a scene yet; without a parent item in the
    // window it would be neither drawn nor able to take the active focus.
    panel->setParentItem(window.contentItem());
    panel->setSize(window.size());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window, 20000));
    // The panel takes the focus by itself when it appears, on its close button, so keys and remote
    // controls have a place to start from.
    QTRY_VERIFY(findItem(panel, u"partyPanelClose"_s)->hasActiveFocus());
    for (const QString &name : visible)
        QVERIFY2(shown(panel, name), qPrintable(name));
    for (const QString &name : hidden)
        QVERIFY2(!shown(panel, name), qPrintable(name));
    QVERIFY(shown(panel, u"partyReact-🍿"_s));

    // A chat input of blanks sends nothing and is emptied.
    QQuickItem *input = findItem(panel, u"partyChatInput"_s);
    input->setProperty("text", u"   "_s);
    // Emits the input's own signal by name, which runs the same handler as pressing Enter in the
    // field.
    QMetaObject::invokeMethod(input, "accepted");
    QCOMPARE(input->property("text").toString(), QString());
    input->setProperty("text", u" hello "_s);
    QMetaObject::invokeMethod(input, "accepted");
    QCOMPARE(input->property("text").toString(), QString());
    // The count also covers the blank input above. Messages on one socket arrive in order, so a
    // blank one would have come first and been counted. The text is sent trimmed: " hello " goes
    // out as hello.
    QTRY_COMPARE(sent.size(), 1);
    QCOMPARE(sent.first(), u"{\"type\":\"chat\",\"text\":\"hello\"}"_s);
    party.close();
}

// The dialogs as the dialog host makes them: the share dialog offers
// "Invite" only while a profile is ticked; the join dialog shows its error
// line only after a look-up found nothing.
void TestPartyViews::dialogViewsShowTheirModels()
{
    server().route("GET", "/api/parties/AB12/invitees", Reply::json(QJsonArray{QJsonObject{{"id", "p3"}, {"name", "Cy"}}}));
    QQuickWindow window;
    window.resize(900, 800);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window, 20000));

    PartyShareDialogState *share = nullptr;
    std::unique_ptr<QObject> dialog = openShareDialog(window, share);
    QVERIFY(dialog);
    QTRY_VERIFY(!share->loading());
    // A popup is not an item itself; its items hang below contentItem, so the search by name has
    // to start there.
    auto *content = dialog->property("contentItem").value<QQuickItem *>();
    QTRY_VERIFY(findItem(content, u"invitee-0"_s));
    QVERIFY(!shown(content, u"partyShareInvite"_s));
    QCOMPARE(findItem(content, u"partyCodeText"_s)->property("text").toString(), u"AB12"_s);
    // A module count above 0 means that the link was really encoded into a code.
    QVERIFY(findItem(content, u"partyQr"_s)->property("modules").toInt() > 0);
    share->toggle(u"p3"_s);
    QTRY_VERIFY(shown(content, u"partyShareInvite"_s));

    auto *join = new JoinDialogState(api());
    QQmlComponent joinView(&m_bed->engine(), QUrl(u"qrc:/Orvelo/JoinDialog.qml"_s));
    std::unique_ptr<QObject> joinDialog(joinView.createWithInitialProperties(
        {{u"model"_s, QVariant::fromValue(join)}, {u"parent"_s, QVariant::fromValue(window.contentItem())}}));
    QVERIFY2(joinDialog, qPrintable(joinView.errorString()));
    // As with the share dialog, the state is unowned until the view has been built and is handed
    // over right after that.
    join->setParent(joinDialog.get());
    QMetaObject::invokeMethod(joinDialog.get(), "open");
    auto *joinContent = joinDialog->property("contentItem").value<QQuickItem *>();
    QTRY_VERIFY(findItem(joinContent, u"joinCode"_s));
    QCOMPARE(findItem(joinContent, u"joinCode"_s)->property("maximumLength").toInt(), 6);
    QVERIFY(!shown(joinContent, u"joinError"_s));
    // No route is set for NOPE, so the look-up fails and the error line, hidden until now, has to
    // appear.
    join->join(u"NOPE"_s);
    QTRY_VERIFY(join->notFound());
    QTRY_VERIFY(shown(joinContent, u"joinError"_s));
}

// Down through a list of invitees longer than the dialog: each focused row
// shows inside the list's view, without a script error on the way.
void TestPartyViews::theFocusedInviteeShowsInALongList()
{
    // QML names the file in its script errors, so a warning that contains this name fails the test
    // even when the focus ends up in the right place.
    QTest::failOnWarning(QRegularExpression(u"PartyShareDialog"_s));
    QJsonArray invitees;
    for (int i = 0; i < 30; ++i)
        invitees.append(QJsonObject{{"id", u"p%1"_s.arg(i)}, {"name", u"Profile %1"_s.arg(i)}});
    server().route("GET", "/api/parties/AB12/invitees", Reply::json(invitees));
    QQuickWindow window;
    window.resize(900, 600);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window, 20000));
    // The navigator must be on the window before the first key press, since it is what turns Down
    // into a move of the focus.
    FocusNavigator::instance().install(&window);

    PartyShareDialogState *share = nullptr;
    std::unique_ptr<QObject> dialog = openShareDialog(window, share);
    QVERIFY(dialog);
    auto *content = dialog->property("contentItem").value<QQuickItem *>();
    QTRY_VERIFY(findItem(content, u"invitee-29"_s));
    // `opened` turns true when the popup has finished opening, so no transition is left that could
    // shift the rows while they are measured.
    QTRY_VERIFY(dialog->property("opened").toBool());
    // The rows laid out, one under the other.
    QQuickItem *first = findItem(content, u"invitee-0"_s);
    // The rows are created before they are positioned. Row 29 has to lie more than 1450 below row
    // 0, at least 50 for each step, which is also far more than the window's height of 600 and so
    // forces the list to scroll.
    QTRY_VERIFY(findItem(content, u"invitee-29"_s)->y() > first->y() + 29 * 50);
    first->forceActiveFocus();
    QTRY_VERIFY(first->hasActiveFocus());
    for (int i = 1; i < 30; ++i) {
        QTest::keyClick(&window, Qt::Key_Down);
        QQuickItem *row = findItem(content, u"invitee-%1"_s.arg(i));
        // One press moves by exactly one row. The message names the item that has the focus
        // instead, which tells a skipped row from a focus that left the list.
        QTRY_VERIFY2(row->hasActiveFocus(), qPrintable(u"row %1, not %2"_s.arg(i).arg(window.activeFocusItem() ? window.activeFocusItem()->objectName() : u"nothing"_s)));
        // The scroll into view runs to its end.
        QQuickItem *view = row->parentItem();
        // Compared by class name because the C++ type is private to Qt Quick. inherits() also
        // matches derived types, and the loop ends at null when no such parent exists.
        while (view && !view->inherits("QQuickFlickable"))
            view = view->parentItem();
        QVERIFY(view);
        // The view's own rectangle, from its top left corner. mapRectToItem() already includes the
        // scroll position, and contains() asks for the whole row, so one that is cut off at an
        // edge does not pass.
        const QRectF shownPart(0, 0, view->width(), view->height());
        QTRY_VERIFY2(shownPart.contains(row->mapRectToItem(view, QRectF(0, 0, row->width(), row->height()))),
                     qPrintable(u"row %1 shows"_s.arg(i)));
    }
}

void TestPartyViews::reactionFadesOverItsLastFifth()
{
    QQmlComponent component(&m_bed->engine(), QUrl(u"qrc:/Orvelo/FloatingReaction.qml"_s));
    std::unique_ptr<QObject> reaction(
        component.createWithInitialProperties({{u"emoji"_s, u"🔥"_s}, {u"name"_s, u"Bo"_s}}));
    QVERIFY2(reaction, qPrintable(component.errorString()));
    // A running animation would overwrite the values of `t` that are set by hand below.
    reaction->setProperty("running", false);
    auto *row = findItem(qobject_cast<QQuickItem *>(reaction.get()), u"reactionRow"_s);
    QVERIFY(row);
    struct Step { double t; double opacity; double y; };
    // The row rises evenly from 4 by 40 in all and stays opaque up to t = 0.8, then fades in a
    // straight line. At 0.79 it is at 4 - 31.6 and still opaque; at 0.9 it is at 4 - 36 with half
    // of the fade done, 0.5; at 1 it is at -36 and gone.
    for (const Step step : {Step{0, 1, 4}, Step{0.79, 1, 4 - 31.6}, Step{0.9, 0.5, 4 - 36}, Step{1, 0, -36}}) {
        reaction->setProperty("t", step.t);
        // A tolerance instead of equality, because values such as 0.79 and 0.9 have no exact
        // binary form.
        QVERIFY(qAbs(row->opacity() - step.opacity) < 1e-6);
        QVERIFY(qAbs(row->y() - step.y) < 1e-6);
    }
}

void TestPartyViews::shareCodeUsesLevelLow()
{
    const QString link = u"https://media.example.com:8920/watch/3f2a9c0e-5b1d-4e7a-9c3f-aa01b2c3d4e5?party=QW12ZX"_s;
    QrCode code;
    code.setText(link);
    // The size at the level a new QrCode starts with, taken before the level is changed.
    const int medium = code.modules();
    code.setLevel(QrCode::Level::Low);
    // Ruled out first, since a code that failed to build with 0 modules would pass the comparison
    // below. A lower level spends less room on error correction, so the same link fits into fewer
    // modules, which are then larger on the screen.
    QVERIFY(code.modules() > 0);
    QVERIFY(code.modules() < medium);
}

ORVELO_TEST_MAIN(TestPartyViews)
#include "test_party_views.moc"
