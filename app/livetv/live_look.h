#pragma once

#include <QColor>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

// What every live TV view shares: the recording red (the same in every
// palette) and the time of day as the pages write it.
//
//   color: LiveLook.recordingRed
class LiveLook : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QColor recordingRed READ recordingRed CONSTANT)

public:
    static LiveLook &instance();
    static LiveLook *create(QQmlEngine *, QJSEngine *);

    static QColor recordingRed() { return QColor(0xFF, 0x4D, 0x4D); }
    // The local hour and minute, 24-hour, two digits each ("09:05"); empty
    // for an invalid time.
    Q_INVOKABLE static QString clock(const QDateTime &time);

private:
    LiveLook() = default;
};
