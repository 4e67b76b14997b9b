// The request row: its own copy of the page's list, and what the request
// dialog answers taking the picked title's place.
#include "test_program.h"
#include "admin/requests/candidate_row.h"
#include "scripted_dialogs.h"
#include "task_wait.h"

#include <QSignalSpy>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

RequestCandidate candidate(qint64 id, std::optional<QString> status = std::nullopt)
{
    RequestCandidate c;
    c.tmdbId = id;
    c.title = u"Title %1"_s.arg(id);
    c.status = status;
    return c;
}

QList<qint64> ids(const QList<RequestCandidate> &list)
{
    QList<qint64> result;
    for (const RequestCandidate &c : list)
        result.append(c.tmdbId);
    return result;
}

} // namespace

class TestCandidateRow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void theDialogsAnswerReplacesThePickedTitle_data();
    void theDialogsAnswerReplacesThePickedTitle();
    void aNewListFromThePageReplacesTheRow();
};

void TestCandidateRow::theDialogsAnswerReplacesThePickedTitle_data()
{
    QTest::addColumn<QVariant>("answer");
    QTest::addColumn<QVariant>("status");
    QTest::newRow("requested") << QVariant::fromValue(candidate(2, u"Pending"_s)) << QVariant(u"Pending"_s);
    QTest::newRow("dismissed") << QVariant() << QVariant();
    QTest::newRow("another answer") << QVariant(true) << QVariant();
}

void TestCandidateRow::theDialogsAnswerReplacesThePickedTitle()
{
    QFETCH(QVariant, answer);
    QFETCH(QVariant, status);
    fixtures::ScriptedDialogs dialogs;
    dialogs.answerNext(answer);
    CandidateRowState row;
    const QList<RequestCandidate> given{candidate(1), candidate(2), candidate(3)};
    row.setCandidateList(given);
    row.pick(1);
    QTRY_COMPARE(dialogs.requests().size(), 1);
    QCOMPARE(dialogs.last().kind, u"request"_s);
    QCOMPARE(dialogs.last().args.value(u"candidate"_s).value<RequestCandidate>(), given.at(1));
    // The answer has come and the row has gone on with it.
    QTRY_COMPARE(DialogService::instance()->openCount(), 0);
    QVERIFY(fixtures::drain());
    QCOMPARE(ids(row.itemList()), (QList<qint64>{1, 2, 3}));
    const auto &picked = row.itemList().at(1);
    QCOMPARE(picked.status ? QVariant(*picked.status) : QVariant(), status);
    // The page's own list is not touched.
    QCOMPARE(row.candidates().at(1).value<RequestCandidate>(), given.at(1));
}

void TestCandidateRow::aNewListFromThePageReplacesTheRow()
{
    fixtures::ScriptedDialogs dialogs;
    CandidateRowState row;
    row.setCandidateList({candidate(1), candidate(2)});
    // The dialog of the first list is still open when a new list arrives:
    // its answer no longer has a place in the row.
    row.pick(0);
    QTRY_COMPARE(dialogs.requests().size(), 1);
    QSignalSpy items(&row, &CandidateRowState::itemsChanged);
    // In the picked title's place now: a series with the same tmdbId.
    RequestCandidate series = candidate(1);
    series.isTv = true;
    row.setCandidateList({series, candidate(8), candidate(9)});
    QCOMPARE(items.count(), 1);
    dialogs.finish(QVariant::fromValue(candidate(1, u"Pending"_s)));
    QVERIFY(fixtures::drain());
    QCOMPARE(ids(row.itemList()), (QList<qint64>{1, 8, 9}));
    QVERIFY(row.itemList().first().isTv);
    QVERIFY(!row.itemList().first().status);
}

ORVELO_TEST_MAIN(TestCandidateRow)
#include "test_candidate_row.moc"
