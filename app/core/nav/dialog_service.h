#pragma once

#include "core/nav/completion.h"

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <optional>

class QJSEngine;
class QQmlEngine;

// Dialogs and sheets that C++ awaits. open() asks the window's dialog host
// (a QML item that listens to `opened`) to show a dialog of a kind with
// its arguments, and completes with the dialog's answer once the host calls
// finish(). Tests answer the same requests without QML by listening to
// `opened` themselves.
//
// A dialog with logic of its own (the PIN pad checks the PIN while it
// stays open) gets a model object from its caller: the host hands it to
// the view, a model with a signal `finished(QVariant)` answers the request
// by emitting it. The service deletes the model when the request ended and
// its dialog is gone: at once when no dialog showed it, else when the host
// releases it.
//
// A request ends exactly once: with the answer, or with no answer (an
// invalid QVariant) when the user dismisses the dialog, when dismissAll()
// runs or when no host is listening.
class DialogService : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(int openCount READ openCount NOTIFY openCountChanged)

public:
    // The kinds the dialog host shows.
    static constexpr auto sheetKind = "sheet";
    static constexpr auto questionKind = "question";
    static constexpr auto textKind = "text";
    static constexpr auto profilePinKind = "profilePin";
    static constexpr auto noticeKind = "notice";
    static constexpr auto programmeKind = "programme";

    // No default argument: QML would make its own instance of a
    // default-constructible singleton instead of asking create().
    explicit DialogService(QObject *parent);
    ~DialogService() override;

    static DialogService *instance();
    static DialogService *create(QQmlEngine *, QJSEngine *);

    QCoro::Task<QVariant> open(QString kind, QVariantMap args, QObject *model = nullptr);

    // A list of choices under a title, each optionally with an icon (a
    // glyph name of the icon font) and a hint under its text: the index of
    // the chosen one, or none. With `current` the sheet marks that choice
    // and gives it the focus (an index outside the list: none is marked or
    // focused); without, the first choice has the focus.
    QCoro::Task<std::optional<int>> sheet(QString title, QStringList options, QStringList icons = {},
                                          QStringList hints = {}, std::optional<int> current = std::nullopt);
    // A question with an accepting and a declining button (the callers'
    // texts), optionally headed by an icon (a glyph name of the icon font):
    // true only when the user accepted.
    QCoro::Task<bool> question(QString title, QString text, QString accept, QString decline,
                               QString icon = QString());
    // One line of text under a field label, prefilled with `text`
    // (`secret` hides it while typed), with a confirming and a cancelling
    // button: the text when confirmed, none when cancelled.
    QCoro::Task<std::optional<QString>> textInput(QString title, QString label, QString text, QString accept,
                                                  QString cancel, bool secret = false);

    // The shared yes/no confirmation: the title, the message (left out
    // when empty), "Cancel" (focused first) and the caller's confirming
    // label. True only when the user confirmed; a dismissal is a no.
    QCoro::Task<bool> confirm(QString title, QString message, QString confirmLabel);
    // The same with further arguments of the question dialog: "acceptFirst"
    // (the confirming button has the focus first), "content" (the address
    // of a QML view shown under the message, scrolling when tall) and
    // "contentProperties" (that view's properties).
    QCoro::Task<bool> confirm(QString title, QString message, QString confirmLabel, QVariantMap more);
    // The shared one-line text question: the title, the field's label, an
    // optional explanatory line under the field (`hint`) and the field's
    // first text (`initial`), with "Cancel" and "OK". The text as typed
    // (not trimmed, possibly empty) when accepted, none when cancelled or
    // dismissed; callers trim and check it themselves.
    QCoro::Task<std::optional<QString>> askText(QString title, QString label,
                                                std::optional<QString> hint = std::nullopt,
                                                QString initial = QString());
    // A notice: an icon (a glyph name of the icon font), a title, a text
    // and one button (the caller's text) that closes it. Completes when it
    // closed.
    QCoro::Task<void> notice(QString title, QString text, QString button, QString icon = QString());

    // The host's answer to a request; an unknown or ended request is left
    // alone.
    Q_INVOKABLE void finish(int id, const QVariant &result);
    Q_INVOKABLE void dismiss(int id) { finish(id, QVariant()); }
    // Ends every open request without an answer (the host closes them).
    Q_INVOKABLE void dismissAll();
    // The host's dialog of a request is gone: its model may go too.
    Q_INVOKABLE void release(int id);

    int openCount() const { return int(m_open.size()); }

Q_SIGNALS:
    // For the host: show a dialog.
    void opened(int id, const QString &kind, const QVariantMap &args, QObject *model);
    // For the host: the request ended without the dialog closing itself.
    void ended(int id);
    void openCountChanged();

private Q_SLOTS:
    void modelFinished(const QVariant &result);

private:
    // A question dialog of `args`: true only when it answered true.
    QCoro::Task<bool> yesNo(QVariantMap args);
    QCoro::Task<std::optional<QString>> textQuestion(QString title, QString label, QString text, QString accept,
                                                     QString cancel, bool secret, std::optional<QString> hint);

    struct Request
    {
        std::shared_ptr<Completion> completion;
        QPointer<QObject> model;
        bool shown = false;
    };

    int m_next = 0;
    QHash<int, Request> m_open;
    // Models of ended requests whose dialogs still stand.
    QHash<int, QPointer<QObject>> m_shownModels;
};
