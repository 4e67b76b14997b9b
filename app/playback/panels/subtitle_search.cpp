/*
 * Runs the subtitle search and download as coroutines and exposes their progress as rows for the
 * view. The constructor only settles the languages; search() clears the old hits and fills them
 * when the answer arrives, and choosing a language goes through it too. pick() marks one row busy
 * and downloads it, which ends either in the finished signal or in an error with the rows usable
 * again. Two optionals carry the state: no hits means no answer yet, unlike an empty list, and a
 * busy index means a download runs.
 */
#include "playback/panels/subtitle_search.h"

#include "core/nav/launch.h"
#include "core/net/attempt.h"
#include "core/net/failure.h"
#include "kit/error_text.h"
#include "l10n/l.h"
#include "playback/engine/playback_api.h"
#include "playback/panels/language_name.h"

using namespace Qt::StringLiterals;

SubtitleSearchState::SubtitleSearchState(std::shared_ptr<PlaybackApi> api, QString fileId,
                                         QStringList preferredLanguages, QString uiLanguage, QObject *parent)
    : PageState(parent), m_api(std::move(api)), m_fileId(std::move(fileId)), m_uiLanguage(std::move(uiLanguage))
{
    m_languages = preferredLanguages;
    // Without preferences, "nl" gives Dutch then English, and "en" gives English once. The list
    // therefore always has an entry for first() below.
    if (m_languages.isEmpty()) {
        m_languages << m_uiLanguage;
        if (m_uiLanguage != "en"_L1)
            m_languages << u"en"_s;
    }
    m_language = m_languages.first();
}

QVariantList SubtitleSearchState::languageChips() const
{
    QVariantList chips;
    for (const QString &code : m_languages) {
        chips << QVariantMap{{u"label"_s, languageName(code, m_uiLanguage)}, {u"selected"_s, code == m_language}};
    }
    return chips;
}

QString SubtitleSearchState::errorMessage() const
{
    // The stored error is a code; it becomes text only here, in the interface language.
    return error().isEmpty() ? QString() : errorText(L::lookupL(m_uiLanguage), error());
}

QVariantList SubtitleSearchState::rows() const
{
    QVariantList rows;
    if (!m_hits)
        return rows;
    const L &texts = L::lookupL(m_uiLanguage);
    for (int i = 0; i < m_hits->size(); ++i) {
        const SubtitleHit &hit = m_hits->at(i);
        QStringList detail;
        if (hit.hashMatch)
            detail << texts.text(u"subSearchFits"_s);
        // The download count is always present, so the detail line is never blank even when the
        // other parts are missing.
        detail << texts.text(u"subSearchDownloads"_s).arg(hit.downloads);
        if (hit.hearingImpaired)
            detail << u"SDH"_s;
        if (hit.machineTranslated)
            detail << texts.text(u"subSearchMachine"_s);
        if (hit.uploader && !hit.uploader->isEmpty())
            detail << *hit.uploader;
        rows << QVariantMap{{u"title"_s, hit.release},
                            {u"detail"_s, detail.join(u" \u00B7 "_s)},
                            {u"verified"_s, hit.hashMatch},
                            {u"busy"_s, m_busy == i}};
    }
    return rows;
}

void SubtitleSearchState::search()
{
    // Cleared before the request, so hits of the previous language are not shown under the newly
    // selected chip.
    m_hits.reset();
    Q_EMIT changed();
    load<QList<SubtitleHit>>(runSearch(m_api, m_fileId, m_language), [this](QList<SubtitleHit> hits) {
        m_hits = std::move(hits);
        Q_EMIT changed();
    });
}

void SubtitleSearchState::chooseLanguage(int index)
{
    if (index < 0 || index >= m_languages.size())
        return;
    m_language = m_languages.at(index);
    // The changed signal that search() emits also refreshes the chips, so none is needed here.
    search();
}

// The Api is held until the answer comes, whatever happens to the dialog.
QCoro::Task<QList<SubtitleHit>> SubtitleSearchState::runSearch(std::shared_ptr<PlaybackApi> api, QString fileId,
                                                               QString language)
{
    // The parameters are taken by value and live in the coroutine's frame, so the request does not
    // depend on this object's members.
    co_return co_await api->searchSubtitles(fileId, language);
}

void SubtitleSearchState::pick(int index)
{
    // Tests whether the optional is set, not its number, so a download of row 0 blocks further
    // picks as well.
    if (m_busy || !m_hits || index < 0 || index >= m_hits->size())
        return;
    m_busy = index;
    Q_EMIT changed();
    // The hit is copied into the coroutine, because a new search may replace the list while the
    // download is under way.
    launch(runDownload(standing(), m_api, m_fileId, m_hits->at(index)));
}

QCoro::Task<void> SubtitleSearchState::runDownload(Guard page, std::shared_ptr<PlaybackApi> api, QString fileId,
                                                   SubtitleHit hit)
{
    // A failure is caught into the result instead of thrown, so the guard can be checked before
    // either outcome is handled.
    Attempt<SubtitleInfo> downloaded = co_await attempt(api->downloadSubtitle(fileId, hit));
    const std::optional<SubtitleInfo> &subtitle = downloaded.value;
    const std::exception_ptr failure = downloaded.failure;
    // The page may have gone during the wait; no member may be touched before this check.
    if (!page)
        co_return;
    if (subtitle) {
        // The busy index stays set on success, so no second download can start while the dialog
        // closes.
        Q_EMIT finished(toVariant(*subtitle));
        co_return;
    }
    // The rows react again.
    m_busy.reset();
    setError(failureCode(failure));
    Q_EMIT changed();
}

QVariant SubtitleSearchState::toVariant(const SubtitleInfo &subtitle)
{
    QVariantMap map{{u"key"_s, subtitle.key}, {u"forced"_s, subtitle.forced},
                    {u"hearingImpaired"_s, subtitle.hearingImpaired}};
    // Absent optionals are left out of the map, so subtitleFrom() can tell a missing value from an
    // empty one.
    if (subtitle.codec)
        map.insert(u"codec"_s, *subtitle.codec);
    if (subtitle.language)
        map.insert(u"language"_s, *subtitle.language);
    if (subtitle.title)
        map.insert(u"title"_s, *subtitle.title);
    return map;
}

std::optional<SubtitleInfo> SubtitleSearchState::subtitleFrom(const QVariant &answer)
{
    const QVariantMap map = answer.toMap();
    // The key is written for every subtitle, so its absence means the dialog was cancelled.
    if (!map.contains(u"key"_s))
        return std::nullopt;
    SubtitleInfo subtitle;
    subtitle.key = map.value(u"key"_s).toString();
    if (map.contains(u"codec"_s))
        subtitle.codec = map.value(u"codec"_s).toString();
    if (map.contains(u"language"_s))
        subtitle.language = map.value(u"language"_s).toString();
    if (map.contains(u"title"_s))
        subtitle.title = map.value(u"title"_s).toString();
    subtitle.forced = map.value(u"forced"_s).toBool();
    subtitle.hearingImpaired = map.value(u"hearingImpaired"_s).toBool();
    return subtitle;
}
