#pragma once

#include "core/nav/page_state.h"
#include "core/records/media_card.h"

#include <QCoroTask>
#include <QJsonArray>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// The fix-match dialog of one item ("fixMatch" requests of the
// DialogService): a title and a year field, a search of the server's
// metadata source with them, and the results, one of which the user picks
// as the item's match. The search runs only when asked for (a submitted
// field or the search button, even while one runs: the newest answer
// wins); a failure's text stands as the dialog's error line and the
// results before it stay. Picking posts the match; on success the message
// bar says so and the dialog answers true, else the error line says why.
class FixMatchState : public PageState
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by askFixMatch")
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY fieldsChanged)
    Q_PROPERTY(QString year READ year WRITE setYear NOTIFY fieldsChanged)
    // The results as the rows show them: maps of title (with the year in
    // parentheses), overview (empty for none) and poster (undefined for
    // none).
    Q_PROPERTY(QVariantList results READ results NOTIFY resultsChanged)
    // An answer came back empty: "No matches found."
    Q_PROPERTY(bool nothingFound READ nothingFound NOTIFY resultsChanged)
    // The error line's text; empty while there is none.
    Q_PROPERTY(QString message READ message NOTIFY messageChanged)

public:
    static constexpr auto kind = "fixMatch";

    explicit FixMatchState(MediaCard card, QObject *parent = nullptr);

    QString title() const { return m_title; }
    void setTitle(const QString &title);
    QString year() const { return m_year; }
    void setYear(const QString &year);
    QVariantList results() const;
    bool nothingFound() const { return m_results && m_results->isEmpty(); }
    QString message() const { return m_message; }

    // The search's path for the fields as they stand.
    QString searchPath() const;

    Q_INVOKABLE void search();
    // The same, for a caller that awaits its end.
    QCoro::Task<void> searching();
    Q_INVOKABLE void pick(int index);
    // The same, for a caller that awaits its end.
    QCoro::Task<void> picking(int index);
    Q_INVOKABLE void close() { finish(false); }

Q_SIGNALS:
    // The dialog's answer (DialogService): true after a match.
    void finished(const QVariant &result);
    void fieldsChanged();
    void resultsChanged();
    void messageChanged();

private:
    void finish(bool matched);
    void setMessage(const QString &message);
    // A failure's text on the error line, when it is the server's or a
    // malformed answer's (anything else goes on to the kit).
    bool showFailure(std::exception_ptr failure, bool keyText);

    MediaCard m_card;
    QString m_title;
    QString m_year;
    std::optional<QJsonArray> m_results;
    QString m_message;
};

// Opens the fix-match dialog for the item of `card`: true after the item
// was matched, false when it was closed or dismissed.
QCoro::Task<bool> askFixMatch(MediaCard card);
