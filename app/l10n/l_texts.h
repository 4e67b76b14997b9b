#pragma once

#include "l10n/l.h"

#include <QQmlPropertyMap>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

// The texts of the active language as QML sees them: the singleton `L`.
//
//   Text { text: L.cast }                       // a text without arguments
//   Text { text: L.signInTo.arg(name) }         // a text with %1
//   Text { text: L.language, L.themeName(id) }  // an operation (see below)
//
// Every text of the active language is a property of the same name; when
// the language changes each property takes the new language's text, so
// bindings that read them update on their own. The operations are
// functions: a binding that calls one must also read `L.language` (as
// above), so it runs again after a change of language.
//
// The root view hands the session's locale to `locale`; the texts follow
// the language it resolves to: Dutch for "nl", English for every other.
class LTexts : public QQmlPropertyMap
{
    Q_OBJECT
    QML_NAMED_ELEMENT(L)
    QML_SINGLETON
    // The locale the root view hands on (a language code, any language).
    Q_PROPERTY(QString locale READ locale WRITE setLocale NOTIFY localeChanged)
    // The resolved language: "en" or "nl".
    Q_PROPERTY(QString language READ language NOTIFY languageChanged)

public:
    static LTexts &instance();
    static LTexts *create(QQmlEngine *, QJSEngine *);

    const L &current() const { return *m_current; }
    QString locale() const { return m_locale; }
    void setLocale(const QString &locale);
    QString language() const { return m_current->localeName(); }

    Q_INVOKABLE QString text(const QString &name) const { return m_current->text(name); }
    Q_INVOKABLE QString wrappedHoursShort(const QString &n) const { return m_current->wrappedHoursShort(n); }
    Q_INVOKABLE QString wrappedListenKicker(int books, int episodes) const
    {
        return m_current->wrappedListenKicker(books, episodes);
    }
    Q_INVOKABLE QString themeName(const QString &id) const { return m_current->themeName(id); }
    Q_INVOKABLE QString langName(const QString &code) const { return m_current->langName(code); }

Q_SIGNALS:
    void localeChanged();
    void languageChanged();

protected:
    // The texts are read-only: a write from QML keeps the text.
    QVariant updateValue(const QString &key, const QVariant &input) override;

private:
    LTexts();
    void apply();

    QString m_locale = QStringLiteral("en");
    const L *m_current;
};
