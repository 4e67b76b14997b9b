/*
 * Shows a row of titles and swaps in the updated one after a request. setCandidateList fills both
 * the given and the shown list, while requestFrom changes the shown one alone. m_itemRows follows
 * itemsChanged, so a change to m_items must be followed by that signal.
 */
#include "admin/requests/candidate_row.h"

#include "admin/requests/request_dialog_state.h"
#include "admin/requests/request_look.h"
#include "core/nav/launch.h"

CandidateRowState::CandidateRowState(QObject *parent)
    : PageState(parent), m_itemRows(nullptr, qOverload<const QVariant &>(&requestLook::candidateKey))
{
    connect(this, &CandidateRowState::itemsChanged, this, [this] {
        m_itemRows.setRows(items());
    });
}

void CandidateRowState::setCandidates(const QVariantList &candidates)
{
    QList<RequestCandidate> list;
    for (const QVariant &candidate : candidates) {
        if (candidate.metaType() == QMetaType::fromType<RequestCandidate>())
            list.append(candidate.value<RequestCandidate>());
    }
    setCandidateList(list);
}

void CandidateRowState::setCandidateList(const QList<RequestCandidate> &candidates)
{
    // Compared with the given list, not the shown one: a page that hands over the same list again
    // does not undo the request states gained since.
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
    const bool asked = co_await requestFrom(this, &m_items, index);
    if (!asked)
        co_return;
    Q_EMIT itemsChanged();
}
