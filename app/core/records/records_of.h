#pragma once

#include "core/records/json_reader.h"

#include <QJsonObject>
#include <QList>
#include <QString>

// The records of the list at `key`, each read by its record's fromJson, in
// the answer's order (the catalogue clients' lists of albums, tracks,
// podcasts, episodes, books).
template<typename Record>
QList<Record> recordsOf(const JsonReader &r, const QString &key)
{
    return r.records<Record>(key, [](const QJsonObject &object) { return Record::fromJson(object); });
}
