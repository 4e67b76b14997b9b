/*
 * Fills a profile from the machine's host name, a platform name fixed at compile time, and the
 * version and build number macros.
 */
#include "core/style/device_profile.h"

#include <QSysInfo>

QString DeviceProfile::platformName()
{
#if defined(Q_OS_WIN)
    return QStringLiteral("Windows");
#elif defined(Q_OS_MACOS)
    return QStringLiteral("macOS");
#else
    return QStringLiteral("Linux");
#endif
}

DeviceProfile DeviceProfile::make(const QString &computerName)
{
    DeviceProfile profile;
    profile.platform = platformName();
    // A name of nothing but spaces counts as none; otherwise it is kept untrimmed.
    profile.name = computerName.trimmed().isEmpty() ? profile.platform : computerName;
    profile.version = QStringLiteral(ORVELO_VERSION);
    profile.buildNumber = QStringLiteral(ORVELO_BUILD_NUMBER);
    return profile;
}

DeviceProfile DeviceProfile::detect()
{
    return make(QSysInfo::machineHostName());
}
