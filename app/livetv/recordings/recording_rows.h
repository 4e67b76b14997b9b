#pragma once

#include "core/nav/keyed_rows.h"

#include <QtQml/qqmlregistration.h>

// The rows of one card of the recordings page, each a map of what its
// line shows, matched by their "id", so the page's reload every few
// seconds never rebuilds the lines under the user's focus.
class RecordingRows : public KeyedRows
{
    Q_OBJECT
    QML_ANONYMOUS

public:
    explicit RecordingRows(QObject *parent = nullptr) : KeyedRows(parent) {}

    // The row with that id, or an empty map.
    QVariantMap row(const QString &id) const;
};
