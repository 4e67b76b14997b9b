/*
 * Builds the rows a track sheet shows and turns each pick into one answer. A pick changes the held
 * audio or subtitle choice, then done() packs both into a TrackChoice, which leaves through
 * finished() as a QVariant map; TrackChoice::from() turns such a map back into a choice. Picks
 * arrive as list positions, while the choice holds a track's own index or a subtitle's key, so the
 * pick methods translate between them.
 */
#include "playback/panels/track_sheet_state.h"

#include "l10n/l.h"
#include "playback/engine/channel_layout.h"
#include "playback/panels/language_name.h"
#include "playback/panels/settings_panel_state.h"

using namespace Qt::StringLiterals;

namespace {

const QString separator = u" \u00B7 "_s;

} // namespace

QVariant TrackChoice::toVariant() const
{
    QVariantMap map{{u"kind"_s, int(kind)}, {u"subtitle"_s, subtitle}};
    // The key is left out when no track was chosen, so from() can tell "none" from track 0.
    if (audio)
        map.insert(u"audio"_s, *audio);
    return map;
}

std::optional<TrackChoice> TrackChoice::from(const QVariant &answer)
{
    const QVariantMap map = answer.toMap();
    // The null QVariant that close() sends becomes an empty map, so the missing "kind" marks a
    // closed sheet.
    if (!map.contains(u"kind"_s))
        return std::nullopt;
    TrackChoice choice;
    choice.kind = Kind(map.value(u"kind"_s).toInt());
    if (map.contains(u"audio"_s))
        choice.audio = map.value(u"audio"_s).toInt();
    choice.subtitle = map.value(u"subtitle"_s).toString();
    return choice;
}

TrackSheetState::TrackSheetState(PlaybackInfo info, PlayableFile file, std::optional<int> audio,
                                 std::optional<QString> subtitle, QString uiLanguage, QObject *parent)
    : QObject(parent), m_info(std::move(info)), m_file(std::move(file)), m_uiLanguage(std::move(uiLanguage)),
      m_audio(audio), m_subtitle(subtitle.value_or(QString()))
{
}

QString TrackSheetState::audioName(const AudioTrackInfo &track, const QString &uiLanguage)
{
    QStringList parts{languageName(track.language, uiLanguage)};
    if (track.title && !track.title->isEmpty())
        parts << *track.title;
    QStringList format;
    if (track.codec && !track.codec->isEmpty())
        format << track.codec->toUpper();
    if (track.channels)
        format << channelLayout(*track.channels);
    // Codec and layout form a single part: "ac3" with a "5.1" layout gives "AC3 5.1", without a
    // separator inside.
    if (!format.isEmpty())
        parts << format.join(u' ');
    return parts.join(separator);
}

QString TrackSheetState::subName(const SubtitleInfo &subtitle, const QString &uiLanguage)
{
    QStringList parts{languageName(subtitle.language, uiLanguage)};
    if (subtitle.title && !subtitle.title->isEmpty())
        parts << *subtitle.title;
    if (subtitle.forced)
        parts << L::lookupL(uiLanguage).text(u"tracksForced"_s);
    if (subtitle.hearingImpaired)
        parts << u"SDH"_s;
    return parts.join(separator);
}

QVariantList TrackSheetState::audioRows() const
{
    QVariantList rows;
    for (int i = 0; i < m_file.audio.size(); ++i) {
        const AudioTrackInfo &track = m_file.audio.at(i);
        // An empty optional equals no index, so no row is selected until a track is chosen.
        const bool selected = m_audio == track.index;
        // Without a choice the first row takes the focus but is not shown as selected.
        rows << panelRow(audioName(track, m_uiLanguage), selected, selected || (i == 0 && !m_audio));
    }
    return rows;
}

QVariantList TrackSheetState::subtitleRows() const
{
    QVariantList rows;
    for (const SubtitleInfo &subtitle : m_file.subtitles)
        rows << panelRow(subName(subtitle, m_uiLanguage), !m_subtitle.isEmpty() && subtitle.key == m_subtitle);
    return rows;
}

void TrackSheetState::pickAudio(int index)
{
    if (index < 0 || index >= m_file.audio.size())
        return;
    // Stores the track's own index, not its position: a first track with index 1 is kept as 1.
    m_audio = m_file.audio.at(index).index;
    done();
}

void TrackSheetState::pickOff()
{
    m_subtitle.clear();
    done();
}

void TrackSheetState::pickSubtitle(int index)
{
    if (index < 0 || index >= m_file.subtitles.size())
        return;
    m_subtitle = m_file.subtitles.at(index).key;
    done();
}

void TrackSheetState::done()
{
    TrackChoice choice;
    choice.audio = m_audio;
    choice.subtitle = m_subtitle;
    Q_EMIT finished(choice.toVariant());
}

void TrackSheetState::switchTab()
{
    TrackChoice choice;
    // The subtitle stays empty, which means Off only for the Tracks kind.
    choice.kind = TrackChoice::Kind::Settings;
    choice.audio = m_audio;
    Q_EMIT finished(choice.toVariant());
}

void TrackSheetState::searchOnline()
{
    TrackChoice choice;
    choice.kind = TrackChoice::Kind::Search;
    choice.audio = m_audio;
    Q_EMIT finished(choice.toVariant());
}
