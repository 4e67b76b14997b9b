/*
 * Sorts libmpv's logged errors by module and lets each distinct text through once between resets.
 * For "cplayer" the module is not enough, so the text is searched too.
 */
#include "playback/engine/engine_error_kind.h"

EngineErrorKind engineErrorKind(const QString &module, const QString &text)
{
    if (module == QLatin1String("vd"))
        return EngineErrorKind::Picture;
    if (module == QLatin1String("ad"))
        return EngineErrorKind::Sound;
    if (module == QLatin1String("stream") || module == QLatin1String("ffmpeg"))
        return EngineErrorKind::Network;
    // The order of the searches matters: an external file's address may itself contain "video" or
    // "audio", and would count as Picture or Sound if those were tried first.
    if (module == QLatin1String("cplayer")) {
        // The player names what failed: "Could not open/initialize audio
        // device -> no sound.", "Can not open external file <address>.".
        if (text.contains(QLatin1String("external file"), Qt::CaseInsensitive)
            || text.contains(QLatin1String("subtitle"), Qt::CaseInsensitive))
            return EngineErrorKind::Subtitle;
        if (text.contains(QLatin1String("audio"), Qt::CaseInsensitive))
            return EngineErrorKind::Sound;
        if (text.contains(QLatin1String("video"), Qt::CaseInsensitive))
            return EngineErrorKind::Picture;
    }
    return EngineErrorKind::Other;
}

bool ErrorReportGate::admit(const QString &text)
{
    if (m_seen.contains(text))
        return false;
    m_seen.insert(text);
    return true;
}
