#pragma once

#include "settings/device/device_page_state.h"

#include <QStringList>
#include <QtQml/qqmlregistration.h>

// The video page: the formats that failed on this device, and the way to
// try them again.
class VideoFormatsState : public DevicePageState
{
    Q_OBJECT
    QML_ELEMENT
    // "HEVC 10-bit, AV1, H264 did not play well …"; empty when none failed.
    Q_PROPERTY(QString note READ note NOTIFY changed)

public:
    explicit VideoFormatsState(QObject *parent = nullptr);

    QString note() const;
    // Forgets the failed formats.
    Q_INVOKABLE void tryAgain();

    // The formats as the user reads them, joined with ", ": "hevc@10" is
    // "HEVC 10-bit" (the part before the first "@" in upper case, the part
    // after the last one and "-bit"), any other in upper case.
    static QString formatsText(const QStringList &formats);
};
