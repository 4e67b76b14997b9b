/*
 * Finds a row by scanning, turning each QVariant into a map to compare its "id".
 */
#include "livetv/recordings/recording_rows.h"

QVariantMap RecordingRows::row(const QString &id) const
{
    for (const QVariant &value : rows()) {
        const QVariantMap row = value.toMap();
        if (row.value(QStringLiteral("id")).toString() == id)
            return row;
    }
    return {};
}
