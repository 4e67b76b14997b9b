/*
 * Turns the JSON text of a theme file into a list of palettes and looks them up by id. load reads
 * the bytes and hands them to parse, which takes each colour through the colour helper and
 * parseColor. Reading is all or nothing: the first problem throws PaletteError and the palettes
 * gathered so far are dropped. Lookup, in contrast, does not fail, because it ends at the built-in
 * palette.
 */
#include "core/style/palettes.h"

#include <QFile>
#include <nlohmann/json.hpp>

namespace {

using Json = nlohmann::ordered_json;

// Being noreturn, it lets callers use an iterator or optional right after the check that calls it.
[[noreturn]] void fail(const QString &why)
{
    throw PaletteError(why.toStdString());
}

QColor colour(const Json &palette, const QString &id, const char *key)
{
    // A key set to null is treated like a missing one; the message names palette and key so that
    // the file can be corrected.
    const auto it = palette.find(key);
    if (it == palette.end() || it->is_null())
        fail(QStringLiteral("palette \"%1\" has no \"%2\"").arg(id, QLatin1String(key)));
    if (!it->is_string())
        fail(QStringLiteral("palette \"%1\": \"%2\" is not text").arg(id, QLatin1String(key)));
    const QString text = QString::fromStdString(it->get<std::string>());
    const auto parsed = Palettes::parseColor(text);
    if (!parsed)
        fail(QStringLiteral("palette \"%1\": \"%2\" is not a colour: %3").arg(id, QLatin1String(key), text));
    return *parsed;
}

} // namespace

std::optional<QColor> Palettes::parseColor(const QString &text)
{
    if (!text.startsWith(QLatin1Char('#')))
        return std::nullopt;
    const QString digits = text.mid(1);
    if (digits.size() != 6 && digits.size() != 8)
        return std::nullopt;
    // The digits are checked by hand because toUInt is more lenient and would, for example, accept
    // surrounding spaces.
    for (const QChar c : digits) {
        const char16_t u = c.unicode();
        if (!((u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F')))
            return std::nullopt;
    }
    bool ok = false;
    // Six digits get an opaque alpha in front: "#FFB23F" is read as FFFFB23F, while "#80FFB23F"
    // keeps its alpha of 0x80.
    const quint32 value = (digits.size() == 6 ? QStringLiteral("FF") + digits : digits).toUInt(&ok, 16);
    if (!ok)
        return std::nullopt;
    return QColor::fromRgba(value);
}

Palettes Palettes::parse(const QByteArray &json)
{
    Json root;
    try {
        root = Json::parse(json.constData(), json.constData() + json.size());
    } catch (const Json::exception &e) {
        // Parser errors are rethrown as PaletteError, so callers have one exception type to catch.
        fail(QStringLiteral("not JSON: %1").arg(QString::fromUtf8(e.what())));
    }
    if (!root.is_object())
        fail(QStringLiteral("not a JSON object"));

    Palettes palettes;
    // Without a default, or with null, the member's initial id stays. The id is not checked
    // against the themes; byId copes with an unknown one.
    if (const auto it = root.find("default"); it != root.end() && !it->is_null()) {
        if (!it->is_string())
            fail(QStringLiteral("\"default\" is not text"));
        palettes.m_defaultId = QString::fromStdString(it->get<std::string>());
    }

    const auto themes = root.find("themes");
    if (themes == root.end() || !themes->is_object())
        fail(QStringLiteral("no \"themes\" object"));
    // The ordered JSON type keeps the keys as written in the file, which gives the list its order.
    for (const auto &[key, value] : themes->items()) {
        const QString id = QString::fromStdString(key);
        if (!value.is_object())
            fail(QStringLiteral("palette \"%1\" is not an object").arg(id));
        OrveloPalette p;
        p.id = id;
        const auto scheme = value.find("scheme");
        // Dark unless the scheme is exactly the text "light"; a missing scheme, another type or
        // "Light" all give a dark palette.
        p.isDark = !(scheme != value.end() && scheme->is_string() && scheme->get<std::string>() == "light");
        p.ink = colour(value, id, "ink");
        p.surface = colour(value, id, "surface");
        p.raised = colour(value, id, "raised");
        p.hover = colour(value, id, "hover");
        p.line = colour(value, id, "line");
        p.lineStrong = colour(value, id, "line-strong");
        p.text = colour(value, id, "text");
        p.muted = colour(value, id, "muted");
        p.subtle = colour(value, id, "subtle");
        p.bulb = colour(value, id, "bulb");
        p.bulbBright = colour(value, id, "bulb-bright");
        p.onBulb = colour(value, id, "on-bulb");
        p.onAir = colour(value, id, "on-air");
        p.ok = colour(value, id, "ok");
        palettes.m_list.append(p);
    }
    return palettes;
}

Palettes Palettes::load(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail(QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
    return parse(file.readAll());
}

OrveloPalette Palettes::byId(const std::optional<QString> &id) const
{
    // An id that matches nothing falls through to the default, just as no id does.
    if (id) {
        for (const OrveloPalette &p : m_list) {
            if (p.id == *id)
                return p;
        }
    }
    for (const OrveloPalette &p : m_list) {
        if (p.id == m_defaultId)
            return p;
    }
    return OrveloPalette::builtIn();
}
