/*
 * Keeps a list of request candidates and lets a pick replace one of them with the answer of a
 * dialog. The list is held twice: m_given is what the owner passed in and serves only for
 * comparison, while m_items is what picks edit. Passing the same list again therefore does not
 * undo a pick.
 */
#include "admin/candidate_row.h"

#include "core/nav/dialog_service.h"
#include "core/nav/launch.h"

CandidateRowState::CandidateRowState(QObject *parent) : PageState(parent) {}

void CandidateRowState::setCandidates(const QVariantList &candidates)
{
    QList<RequestCandidate> list;
    for (const QVariant &candidate : candidates) {
        // Values of another type are dropped, so an index counts the accepted candidates only.
        if (candidate.metaType() == QMetaType::fromType<RequestCandidate>())
            list.append(candidate.value<RequestCandidate>());
    }
    setCandidateList(list);
}

void CandidateRowState::setCandidateList(const QList<RequestCandidate> &candidates)
{
    if (m_given == candidates)
        return;
    m_given = candidates;
    m_items = candidates;
    Q_EMIT candidatesChanged();
    Q_EMIT itemsChanged();
}

void CandidateRowState::pick(int index)
{
    launch(request(index));
}

QCoro::Task<void> CandidateRowState::request(int index)
{
    if (index < 0 || index >= m_items.size())
        co_return;
    // Copied, because m_items may be replaced while the dialog is open.
    const RequestCandidate picked = m_items.at(index);
    const Guard row = standing();
    QVariantMap args;
    args.insert(QStringLiteral("title"), picked.title);
    args.insert(QStringLiteral("candidate"), QVariant::fromValue(picked));
    const QVariant answer = co_await DialogService::instance()->open(QString::fromLatin1(requestKind), args);
    // The guard is tested before any member is touched, and an answer that is no candidate leaves
    // the row as it was.
    if (!row || answer.metaType() != QMetaType::fromType<RequestCandidate>())
        co_return;
    // The row may have been given a new list meanwhile: only the same
    // title at the same place is replaced.
    if (index >= m_items.size() || m_items.at(index).tmdbId != picked.tmdbId)
        co_return;
    m_items[index] = answer.value<RequestCandidate>();
    Q_EMIT itemsChanged();
}
