/*
 * Runs the add dialog from request to answer. addPodcast() opens it with an AddPodcastState as its
 * model and waits; search() and subscribe() launch coroutines that ask the server, update the
 * members and raise changed(). A successful subscription, or close(), raises finished(), whose
 * value becomes the result of addPodcast().
 */
#include "listen/podcasts/add_podcast_dialog.h"

#include "core/nav/dialog_service.h"
#include "core/nav/launch.h"
#include "core/nav/page_scope.h"
#include "core/session/listen_api.h"
#include "kit/error_text.h"
#include "l10n/l.h"
#include "listen/podcast_rules.h"

namespace {

const QString searchPart = QStringLiteral("search");

QString feedFailedText()
{
    return L::of().text(QStringLiteral("podcastFeedFailed"));
}

} // namespace

AddPodcastState::AddPodcastState(QString libraryId, QObject *parent)
    : QObject(parent), m_libraryId(std::move(libraryId))
{
}

QVariantList AddPodcastState::results() const
{
    QVariantList rows;
    if (!m_results)
        return rows;
    for (const PodcastSearchResult &hit : *m_results) {
        QStringList byline;
        if (hit.author)
            byline.append(*hit.author);
        if (hit.genre)
            byline.append(*hit.genre);
        rows.append(QVariantMap{
            {QStringLiteral("title"), hit.title},
            {QStringLiteral("feedUrl"), hit.feedUrl},
            {QStringLiteral("byline"), byline.join(QStringLiteral(" · "))},
            {QStringLiteral("image"), directoryImage(hit.image)},
            {QStringLiteral("adding"), m_adding && *m_adding == hit.feedUrl},
        });
    }
    return rows;
}

void AddPodcastState::setError(const QString &text)
{
    m_error = text;
    Q_EMIT changed();
}

void AddPodcastState::search(const QString &text)
{
    launch(searching(text));
}

void AddPodcastState::subscribe(const QString &address)
{
    launch(subscribing(address));
}

QCoro::Task<void> AddPodcastState::searching(QString text)
{
    const QString words = text.trimmed();
    if (words.isEmpty())
        co_return;
    // Starting a new round of this part makes the guards of earlier searches fall, so a slow old
    // answer cannot overwrite a newer one.
    const PageState::Guard newest = m_stands.begin(searchPart);
    m_searching = true;
    m_error.clear();
    Q_EMIT changed();
    const Attempt<QList<PodcastSearchResult>> answer =
        co_await attempt(ListenApi(apiOf(&m_stands)).search(words));
    if (!newest)
        co_return;
    m_searching = false;
    // A failure keeps the earlier hits in place and only sets the message.
    if (answer.failure)
        m_error = L::of().text(QStringLiteral("podcastSearchFailed"));
    else
        m_results = *answer.value;
    Q_EMIT changed();
}

QCoro::Task<void> AddPodcastState::subscribing(QString address)
{
    if (address.trimmed().isEmpty() || m_adding)
        co_return;
    const std::optional<QString> feed = feedAddress(address);
    if (!feed) {
        // A typed web scheme means the address is broken in some other way; without one the user
        // is told which form is needed.
        setError(hasWebScheme(address) ? feedFailedText() : L::of().text(QStringLiteral("podcastFeedScheme")));
        co_return;
    }
    const PageState::Guard dialog = m_stands.standing();
    // Kept as typed, untrimmed, because results() compares it with each hit's feedUrl to mark the
    // row being added.
    m_adding = address;
    m_error.clear();
    Q_EMIT changed();
    const Attempt<QString> answer = co_await attempt(ListenApi(apiOf(&m_stands)).subscribe(m_libraryId, *feed));
    if (!dialog)
        co_return;
    if (!answer.failure) {
        // m_adding stays set after success, so no second subscription can start while the dialog
        // closes.
        Q_EMIT finished(*answer.value);
        co_return;
    }
    m_adding.reset();
    // The :: below reaches the free errorText(), which the member of the same name would otherwise
    // hide.
    const QString code = failureCode(answer.failure);
    if (code == QLatin1String("feedFailed") || code == QLatin1String("invalidUrl"))
        setError(feedFailedText());
    else
        setError(::errorText(L::of(), code));
}

QCoro::Task<std::optional<QString>> addPodcast(QString libraryId)
{
    auto *dialog = new AddPodcastState(std::move(libraryId));
    QVariantMap args;
    args.insert(QStringLiteral("title"), L::of().text(QStringLiteral("podcastAdd")));
    const QVariant answer =
        co_await DialogService::instance()->open(QString::fromLatin1(AddPodcastState::kind), args, dialog);
    // close() answers with an invalid QVariant, which ends here as none.
    if (!answer.isValid() || answer.toString().isEmpty())
        co_return std::nullopt;
    co_return answer.toString();
}
