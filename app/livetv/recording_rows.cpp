/*
 * Finds a row by scanning for the first matching "id" text.
 */
#include "livetv/recording_rows.h"

QVariantMap RecordingRows::row(const QString &id) const
{
    for (const QVariantMap &row : rows()) {
        if (row.value(QStringLiteral("id")).toString() == id)
            return row;
    }
    return {};
}
