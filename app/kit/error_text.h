#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <optional>

class L;
class QJSEngine;
class QQmlEngine;

// The user message for an error code in `l`'s language: the codes of the
// server client, of connecting and of the self-updater, compared exactly;
// any other code reads "Something went wrong (<code>)." and an absent code
// gives the empty text. Pages that word a few codes themselves test those
// first and hand every other code here.
QString errorText(const L &l, const std::optional<QString> &code);

// The title of a recommendation row from its kind and parameter, with the
// library's name (empty when there is none); `fallback`, the row's own
// title from the server (empty when absent), stands for unknown kinds and
// for "topInGenre" and "topByActor" without a value.
QString recommendationTitle(const L &l, const std::optional<QString> &kind,
                            const std::optional<QString> &value, const QString &library,
                            const QString &fallback);

// Both for QML, in the active language (`L`). A binding that calls them
// also reads `L.language`, so it runs again when the language changes:
//
//   text: L.language, Kit.ErrorText.errorText(page.error)
//
// null and undefined are absent codes, kinds and values.
class ErrorText : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static ErrorText &instance();
    static ErrorText *create(QQmlEngine *, QJSEngine *);

    Q_INVOKABLE QString errorText(const QVariant &code) const;
    Q_INVOKABLE QString recommendationTitle(const QVariant &kind, const QVariant &value,
                                            const QString &library, const QString &fallback) const;

private:
    ErrorText() = default;
};
