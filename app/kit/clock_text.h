#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

// A duration or position as a clock: the seconds rounded half away from
// zero; under an hour the minutes unpadded and two-digit seconds (0:00,
// 4:05, 59:59), from an hour on h:mm:ss (1:02:03). Negative values read
// as 0:00.
QString clockText(double seconds);

// For QML, as the singleton ClockText.
class ClockText : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static ClockText &instance();
    static ClockText *create(QQmlEngine *, QJSEngine *);

    Q_INVOKABLE QString of(double seconds) const { return clockText(seconds); }

private:
    ClockText() = default;
};
