#pragma once

#include <QString>
#include <optional>

// The display name of a language code ("eng", "nl") in the interface
// language ("nl" gives Dutch names, anything else English): "—" for none,
// empty or exactly "und", the code in capitals for one not known here.
QString languageName(const std::optional<QString> &code, const QString &language);
