#pragma once

#include "kit/styled_text.h"

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

// A change line's inline mark-up: "**bold**" and "`code`" (at least one
// character inside, the shortest bold run), read left to right without
// overlaps. Markers that close nothing stay as typed.
QList<StyledSpan> richLineSpans(const QString &line);

// For QML (the singleton RichLineText): a change line as rich text for a
// Text item, code runs in the mono family at 14 and `codeColor`.
class RichLineText : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static RichLineText &instance();
    static RichLineText *create(QQmlEngine *, QJSEngine *);

    Q_INVOKABLE QString styled(const QString &line, const QColor &codeColor) const;

private:
    RichLineText() = default;
};
