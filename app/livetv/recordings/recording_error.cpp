/*
 * Words an error code through a static table of text keys, built on the first call. The table
 * holds keys and not words, so each call answers in the language of the `l` it is given.
 */
#include "livetv/recordings/recording_error.h"

#include "kit/error_text.h"
#include "l10n/l.h"

#include <QHash>

QString recordingError(const L &l, const std::optional<QString> &code)
{
    static const QHash<QString, QString> keys = {
        {QStringLiteral("missed"), QStringLiteral("recErrorMissed")},
        {QStringLiteral("channel_gone"), QStringLiteral("recErrorChannelGone")},
        {QStringLiteral("disk_full"), QStringLiteral("recErrorDiskFull")},
        {QStringLiteral("no_data"), QStringLiteral("recErrorNoData")},
        {QStringLiteral("live_busy"), QStringLiteral("recErrorLiveBusy")},
    };
    if (code) {
        const auto key = keys.constFind(*code);
        if (key != keys.cend())
            return l.text(*key);
    }
    return errorText(l, code);
}
