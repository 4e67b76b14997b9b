/*
 * Holds an editable copy of a feed's download settings while its dialog is open and sends that
 * copy to the server on request. The setters change only the copy and announce it through
 * changed(), so cancelling leaves nothing to undo. Both the choice sheet and the save are
 * coroutines that may resume late, and so they check a guard before touching members again.
 * finished() carries the answer, which editPodcastSettings() awaits and turns into an optional
 * bool.
 */
#include "listen/podcasts/podcast_settings_dialog.h"

#include "core/nav/dialog_service.h"
#include "core/nav/launch.h"
#include "core/nav/page_scope.h"
#include "core/session/listen_api.h"
#include "l10n/l.h"
#include "listen/podcast_rules.h"

PodcastSettingsState::PodcastSettingsState(QString podcastId, PodcastFeed feed, QObject *parent)
    : QObject(parent), m_podcastId(std::move(podcastId)), m_feed(std::move(feed)),
      m_choices(keepChoices(m_feed.keepEpisodes)), m_auto(m_feed.autoDownload), m_keep(m_feed.keepEpisodes)
{
}

QString PodcastSettingsState::lastChecked() const
{
    if (!m_feed.lastCheckedAtUtc)
        return QString();
    const L &l = L::of();
    return l.text(QStringLiteral("podcastLastChecked")).arg(mediumDate(*m_feed.lastCheckedAtUtc, l.localeName()));
}

void PodcastSettingsState::setAutoDownload(bool on)
{
    if (m_auto == on)
        return;
    m_auto = on;
    Q_EMIT changed();
}

void PodcastSettingsState::setKeepIndex(int index)
{
    // Also refuses the -1 that keepIndex() gives when the kept count is not among the choices, so
    // the current value survives.
    if (index < 0 || index >= m_choices.size() || m_choices.at(index) == m_keep)
        return;
    m_keep = m_choices.at(index);
    Q_EMIT changed();
}

QString PodcastSettingsState::keepText() const
{
    return ::keepText(L::of(), m_keep);
}

QVariantList PodcastSettingsState::keepChoiceList() const
{
    QVariantList list;
    for (const qint64 value : m_choices) {
        list.append(QVariantMap{{QStringLiteral("value"), value},
                                {QStringLiteral("text"), ::keepText(L::of(), value)}});
    }
    return list;
}

void PodcastSettingsState::chooseKeep()
{
    launch(pickKeep());
}

QCoro::Task<void> PodcastSettingsState::pickKeep()
{
    // Taken before the wait and tested after it, so that a choice arriving once this state no
    // longer stands is dropped before setKeepIndex() touches a member.
    const PageState::Guard dialog = m_stands.standing();
    const L &l = L::of();
    QStringList texts;
    for (const qint64 value : m_choices)
        texts.append(::keepText(l, value));
    const std::optional<int> chosen = co_await DialogService::instance()->sheet(
        l.text(QStringLiteral("podcastKeepHeading")), texts, {}, {}, keepIndex());
    if (dialog && chosen)
        setKeepIndex(*chosen);
}

void PodcastSettingsState::save()
{
    launch(saved());
}

QCoro::Task<void> PodcastSettingsState::saved()
{
    // m_saving is set before the coroutine first suspends, so two quick presses send a single
    // request.
    if (m_saving)
        co_return;
    const PageState::Guard dialog = m_stands.standing();
    m_saving = true;
    Q_EMIT changed();
    const bool done = co_await m_stands.acting(ListenApi(apiOf(&m_stands)).saveSettings(m_podcastId, m_auto, m_keep));
    // Must come before any member is used: once the guard fails, even m_saving may be gone.
    if (!dialog)
        co_return;
    if (done) {
        // m_saving stays true after a success, so a further save() does nothing while the dialog
        // closes.
        Q_EMIT finished(true);
        co_return;
    }
    m_saving = false;
    Q_EMIT changed();
}

QCoro::Task<std::optional<bool>> editPodcastSettings(QString podcastId, PodcastFeed feed)
{
    auto *dialog = new PodcastSettingsState(std::move(podcastId), std::move(feed));
    QVariantMap args;
    args.insert(QStringLiteral("title"), L::of().text(QStringLiteral("podcastSettings")));
    const QVariant answer =
        co_await DialogService::instance()->open(QString::fromLatin1(PodcastSettingsState::kind), args, dialog);
    // cancel() finishes with an invalid QVariant, whose type is not Bool. Testing the type keeps
    // that apart from a real answer; toBool() alone would turn it into false.
    if (answer.typeId() != QMetaType::Bool)
        co_return std::nullopt;
    co_return answer.toBool();
}
