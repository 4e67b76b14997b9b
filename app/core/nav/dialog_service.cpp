/*
 * Runs dialogs as awaitable requests. open() files a request under a new number, announces it with
 * opened() and suspends until finish() completes it; the host's answer, a model's signal, a
 * dismissal and the destructor all end a request through finish(). Typed calls such as sheet and
 * question pack their arguments into a map, await the answer and check it, since it arrives as a
 * plain QVariant. A model that a dialog shows outlives its request, so it moves from m_open to
 * m_shownModels until release().
 */
#include "core/nav/dialog_service.h"

#include "core/nav/qml_singleton.h"
#include "l10n/l.h"

#include <QCoreApplication>
#include <QMetaMethod>

namespace {
DialogService *s_dialogService = nullptr;
} // namespace

DialogService::DialogService(QObject *parent) : QObject(parent) {}

DialogService::~DialogService()
{
    // Nobody waits forever for a dialog of a service that is gone.
    const QList<int> ids = m_open.keys();
    // The numbers were copied because finish() erases from m_open. The waiters resume in a later
    // turn, when this object is gone, so code after an await of open() must not touch members.
    for (const int id : ids)
        finish(id, QVariant());
    for (const QPointer<QObject> &model : std::as_const(m_shownModels)) {
        if (model)
            model->deleteLater();
    }
    // The constructor is public, so another instance may exist; its end must not clear the shared
    // pointer.
    if (s_dialogService == this)
        s_dialogService = nullptr;
}

DialogService *DialogService::instance()
{
    if (!s_dialogService)
        s_dialogService = new DialogService(QCoreApplication::instance());
    return s_dialogService;
}

DialogService *DialogService::create(QQmlEngine *, QJSEngine *)
{
    return cppOwnedSingleton(instance());
}

QCoro::Task<QVariant> DialogService::open(QString kind, QVariantMap args, QObject *model)
{
    // Numbers start at 1, which leaves 0 free to mean no request.
    const int id = ++m_next;
    Request request{Completion::make(), model};
    m_open.insert(id, request);
    if (model) {
        model->setProperty("dialogRequest", id);
        // The model's type is unknown here, so the signal is looked up by its signature. A model
        // without it is no error: its request is then answered through finish().
        const int signal = model->metaObject()->indexOfSignal("finished(QVariant)");
        if (signal >= 0) {
            QObject::connect(model, model->metaObject()->method(signal), this,
                             metaObject()->method(metaObject()->indexOfSlot("modelFinished(QVariant)")));
        }
    }
    Q_EMIT openCountChanged();
    if (isSignalConnected(QMetaMethod::fromSignal(&DialogService::opened))) {
        // Set before the signal, as a host may answer inside its handler. finish() must already
        // know then that a dialog holds the model.
        m_open[id].shown = true;
        Q_EMIT opened(id, kind, args, model);
    } else {
        finish(id, QVariant()); // no window shows dialogs: nobody can answer
    }
    // The local request keeps the completion alive after finish() has erased the entry. If the
    // answer came during opened(), this goes on without suspending.
    co_return co_await Completion::wait(request.completion);
}

void DialogService::modelFinished(const QVariant &result)
{
    const QObject *model = sender();
    // A model without the property yields 0, which no request has, so finish() ignores it.
    if (model)
        finish(model->property("dialogRequest").toInt(), result);
}

void DialogService::finish(int id, const QVariant &result)
{
    const auto it = m_open.constFind(id);
    if (it == m_open.cend())
        return;
    // Copied and erased before the signals go out, so a handler that calls finish() again for this
    // number finds nothing.
    const Request request = *it;
    m_open.erase(it);
    if (request.model && request.shown)
        m_shownModels.insert(id, request.model);
    else if (request.model)
        request.model->deleteLater();
    Q_EMIT ended(id);
    Q_EMIT openCountChanged();
    request.completion->complete(result);
}

void DialogService::release(int id)
{
    // Does nothing after a normal end. If the request is still open, this ends it without an
    // answer and moves its shown model to m_shownModels, where the next line takes it.
    finish(id, QVariant());
    if (const QPointer<QObject> model = m_shownModels.take(id))
        model->deleteLater();
}

void DialogService::dismissAll()
{
    // Only the requests open now are ended; one that a handler of ended() opens meanwhile stays.
    const QList<int> ids = m_open.keys();
    for (const int id : ids)
        finish(id, QVariant());
}

// The arguments are made before the await: GCC 12 miscompiles braced
// lists of string literals inside a co_await expression.
QCoro::Task<std::optional<int>> DialogService::sheet(QString title, QStringList options, QStringList icons,
                                                     QStringList hints, std::optional<int> current)
{
    QVariantMap args;
    args.insert(QStringLiteral("title"), title);
    args.insert(QStringLiteral("options"), options);
    args.insert(QStringLiteral("icons"), icons);
    args.insert(QStringLiteral("hints"), hints);
    // The key is left out when there is no current choice, because 0 is a real index.
    if (current)
        args.insert(QStringLiteral("current"), *current);
    const QVariant answer = co_await open(QString::fromLatin1(sheetKind), args);
    bool ok = false;
    const int index = answer.toInt(&ok);
    // With three options, 0 to 2 are accepted; -1, 3, a dismissal or an answer that is no number
    // gives none.
    if (!answer.isValid() || !ok || index < 0 || index >= options.size())
        co_return std::nullopt;
    co_return index;
}

QCoro::Task<bool> DialogService::question(QString title, QString text, QString accept, QString decline,
                                          QString icon)
{
    QVariantMap args;
    args.insert(QStringLiteral("title"), title);
    args.insert(QStringLiteral("text"), text);
    args.insert(QStringLiteral("accept"), accept);
    args.insert(QStringLiteral("decline"), decline);
    if (!icon.isEmpty())
        args.insert(QStringLiteral("icon"), icon);
    // No await here, so this plain function runs at once and hands on yesNo's task, which holds
    // its own copy of the map.
    return yesNo(args);
}

QCoro::Task<bool> DialogService::yesNo(QVariantMap args)
{
    const QVariant answer = co_await open(QString::fromLatin1(questionKind), args);
    // The type is checked too, since toBool would also take a number such as 1 for a yes.
    co_return answer.userType() == QMetaType::Bool && answer.toBool();
}

QCoro::Task<void> DialogService::notice(QString title, QString text, QString button, QString icon)
{
    QVariantMap args;
    args.insert(QStringLiteral("title"), title);
    args.insert(QStringLiteral("text"), text);
    args.insert(QStringLiteral("button"), button);
    if (!icon.isEmpty())
        args.insert(QStringLiteral("icon"), icon);
    co_await open(QString::fromLatin1(noticeKind), args);
}

QCoro::Task<std::optional<QString>> DialogService::textInput(QString title, QString label, QString text,
                                                             QString accept, QString cancel, bool secret)
{
    return textQuestion(title, label, text, accept, cancel, secret, std::nullopt);
}

QCoro::Task<std::optional<QString>> DialogService::textQuestion(QString title, QString label, QString text,
                                                                QString accept, QString cancel, bool secret,
                                                                std::optional<QString> hint)
{
    QVariantMap args;
    args.insert(QStringLiteral("title"), title);
    args.insert(QStringLiteral("label"), label);
    args.insert(QStringLiteral("text"), text);
    args.insert(QStringLiteral("accept"), accept);
    args.insert(QStringLiteral("cancel"), cancel);
    args.insert(QStringLiteral("secret"), secret);
    if (hint)
        args.insert(QStringLiteral("hint"), *hint);
    const QVariant answer = co_await open(QString::fromLatin1(textKind), args);
    // An empty string is a valid answer and differs from none, so the type decides, not the
    // content.
    if (answer.userType() != QMetaType::QString)
        co_return std::nullopt;
    co_return answer.toString();
}

QCoro::Task<bool> DialogService::confirm(QString title, QString message, QString confirmLabel)
{
    return question(title, message, confirmLabel, L::of().text(QStringLiteral("cancel")));
}

QCoro::Task<bool> DialogService::confirm(QString title, QString message, QString confirmLabel, QVariantMap more)
{
    // Inserted after the caller's entries, so these four keys replace any of the same name in the
    // map.
    more.insert(QStringLiteral("title"), title);
    more.insert(QStringLiteral("text"), message);
    more.insert(QStringLiteral("accept"), confirmLabel);
    more.insert(QStringLiteral("decline"), L::of().text(QStringLiteral("cancel")));
    return yesNo(more);
}

QCoro::Task<std::optional<QString>> DialogService::askText(QString title, QString label,
                                                           std::optional<QString> hint, QString initial)
{
    const L &l = L::of();
    return textQuestion(title, label, initial, l.text(QStringLiteral("textDialogOk")), l.text(QStringLiteral("cancel")),
                        false, hint);
}
