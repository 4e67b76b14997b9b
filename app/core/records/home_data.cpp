/*
 * Reads the home page's JSON from the top down: HomeData hands each section to HomeSection, which
 * hands each item to MediaCard. The qml getters turn the typed lists into variant lists for the
 * properties declared in the header.
 */
#include "core/records/home_data.h"

#include "core/records/json_reader.h"

HomeSection HomeSection::fromJson(const QJsonObject &object)
{
    const JsonReader r(object, QStringLiteral("home section"));
    HomeSection s;
    // The fallback is the member's own initial value, so a section without a kind becomes
    // "recent".
    s.kind = r.text(QStringLiteral("kind"), s.kind);
    s.title = r.text(QStringLiteral("title"));
    s.items = r.records<MediaCard>(QStringLiteral("items"), &MediaCard::fromJson);
    s.rowType = r.text(QStringLiteral("rowType"));
    s.param = r.text(QStringLiteral("param"));
    s.libraryName = r.text(QStringLiteral("libraryName"));
    return s;
}

QVariantList HomeSection::qmlItems() const
{
    return toVariantList(items);
}

HomeData HomeData::fromJson(const QJsonObject &object)
{
    const JsonReader r(object, QStringLiteral("home"));
    HomeData h;
    // Without a hero object the optional stays empty, which lets the page tell "no hero" from an
    // empty card.
    if (const auto hero = r.objectAt(QStringLiteral("hero")))
        h.hero = MediaCard::fromJson(*hero);
    h.sections = r.records<HomeSection>(QStringLiteral("sections"), &HomeSection::fromJson);
    return h;
}

QVariantList HomeData::qmlSections() const
{
    return toVariantList(sections);
}
