#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// The texts of one language. Every language implements the same set: the
// texts without arguments as a table (name -> text), the texts with
// arguments as operations. A text that takes values writes them as %1, %2
// (QString::arg, or .arg() in QML).
//
// C++ reads the active language with L::of(); QML reads the same texts
// through the `L` singleton (see LTexts).
class L
{
public:
    virtual ~L() = default;

    // "en" or "nl": the locale name the plural rules follow.
    virtual QString localeName() const = 0;
    // Every text without arguments, by name, in the order the language file
    // gives them.
    virtual const QList<QPair<QString, QString>> &texts() const = 0;

    // A text by name; an unknown name is a programming error: it warns and
    // gives the name itself.
    QString text(const QString &name) const;

    // "<n> h".
    virtual QString wrappedHoursShort(const QString &n) const = 0;
    // "1 book" or "<books> books", then ", ", then the podcast episodes.
    virtual QString wrappedListenKicker(int books, int episodes) const = 0;
    // A palette's display name; an unknown id is shown unchanged.
    virtual QString themeName(const QString &id) const = 0;
    // A language's display name; an unknown code is shown unchanged.
    virtual QString langName(const QString &code) const = 0;

    // The texts of the active language (the locale the root view hands on).
    static const L &of();
    // The texts of a locale's language: Dutch for "nl" (any country or
    // script), English for every other language.
    static const L &lookupL(const QString &locale);
    // Whether a locale's language is one of ours.
    static bool isSupported(const QString &locale);
    // The supported languages, in order: "en", "nl".
    static QStringList supportedLanguages();
    // The language code of a locale name ("nl_BE" -> "nl"), after the
    // replacement of withdrawn codes.
    static QString languageCode(const QString &locale);

    // The text for a count with an explicit zero form: `zero` at 0, else
    // `one` or `other` (with %1 set to the count) by the plural rules.
    QString countText(qint64 count, const QString &zero, const QString &one, const QString &other) const;

protected:
    enum class Plural { One, Other };
    // The plural form of a count in this language: one exactly at 1, other
    // for every other count, 0 included.
    Plural plural(qint64 count) const;
    // `one` or `other` (with %1 set to the count) by the plural form.
    QString plural(qint64 count, const QString &one, const QString &other) const;
};
