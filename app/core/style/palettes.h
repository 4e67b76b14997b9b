#pragma once

#include "core/style/orvelo_palette.h"

#include <QByteArray>
#include <QList>
#include <optional>
#include <stdexcept>

// The theme file could not be read: missing, not JSON, no "themes" object,
// or a palette with a missing or unreadable colour.
class PaletteError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The palettes of the theme file, in the file's order, and its default id.
// An empty set (no file read) answers the built-in palette everywhere.
class Palettes
{
public:
    static constexpr auto assetPath = ":/assets/brand/themes.json";

    Palettes() = default;

    // Reads and parses the theme file (from the asset bundle: it is there
    // at once, nothing to wait for); throws PaletteError.
    static Palettes load(const QString &path = QString::fromLatin1(assetPath));
    // Parses the text of a theme file; throws PaletteError.
    static Palettes parse(const QByteArray &json);
    // A colour text: "#" and six hexadecimal digits (opaque) or eight (the
    // first pair is the alpha), either case. Anything else is none.
    static std::optional<QColor> parseColor(const QString &text);

    const QList<OrveloPalette> &list() const { return m_list; }
    QString defaultId() const { return m_defaultId; }

    // The palette with the given id; else the default palette; else the
    // built-in one.
    OrveloPalette byId(const std::optional<QString> &id) const;

private:
    QList<OrveloPalette> m_list;
    QString m_defaultId = QStringLiteral("orvelo");
};
