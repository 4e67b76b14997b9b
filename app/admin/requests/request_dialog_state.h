#pragma once

#include "core/nav/page_state.h"
#include "core/records/request_records.h"

#include <QList>

#include <QCoroTask>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <optional>

// The request dialog of one title ("request" requests of the
// DialogService): its details, the label of its request when it has one
// and is not on the server, and one action beside Close: "More info" for a
// title on the server with an item id, "Request" for a title nobody asked
// for, else none. Requesting posts the title and answers the dialog with
// the title carrying the new request's status; a refusal stays in the
// dialog as its error (`error`), which stands until the next answer.
class RequestDialogState : public PageState
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by askToRequest")
    Q_PROPERTY(QVariant candidate READ qmlCandidate CONSTANT)
    // "moreInfo", "request" or "" (none).
    Q_PROPERTY(QString action READ action CONSTANT)
    // The label of the title's request; empty when none shows.
    Q_PROPERTY(QString statusLabel READ statusLabel CONSTANT)

public:
    static constexpr auto kind = "request";

    explicit RequestDialogState(RequestCandidate candidate, QObject *parent = nullptr);

    const RequestCandidate &candidate() const { return m_candidate; }
    QString action() const;
    QString statusLabel() const;

    // Sends the request; ignored while one runs or when the title offers
    // none.
    Q_INVOKABLE void request();
    // The same, for a caller that awaits its end.
    QCoro::Task<void> sendRequest();
    // Closes the dialog and opens the title's page on the server.
    Q_INVOKABLE void moreInfo();
    Q_INVOKABLE void close() { Q_EMIT finished(QVariant()); }

Q_SIGNALS:
    // The dialog's answer (DialogService): the updated RequestCandidate, or
    // nothing.
    void finished(const QVariant &result);

private:
    QVariant qmlCandidate() const { return QVariant::fromValue(m_candidate); }

    RequestCandidate m_candidate;
};

// Opens the request dialog for `candidate`: the title with its new request
// state after a request, none otherwise.
QCoro::Task<std::optional<RequestCandidate>> askToRequest(RequestCandidate candidate);

// Opens the request dialog for the title at `index` of `list`, a list that
// `owner` keeps, and puts the title with its new request state in its
// place when the place still holds that title (same kind and tmdbId; the
// list may have been replaced while the dialog stood). True when the title
// was requested and the owner still stands.
QCoro::Task<bool> requestFrom(PageState *owner, QList<RequestCandidate> *list, int index);
