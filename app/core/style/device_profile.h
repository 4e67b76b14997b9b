#pragma once

#include <QString>

// What this device tells the server about itself, read once at start-up.
struct DeviceProfile
{
    QString name;        // the computer's name; the platform name when it has none
    QString platform;    // the platform name: "Windows", "Linux"
    QString version;     // the application's version, without the build number
    QString buildNumber; // the application's build number

    // Reads the application's version and the device's information (both
    // are there at once).
    static DeviceProfile detect();
    // The profile of a computer with the given name on this platform.
    static DeviceProfile make(const QString &computerName);
    // The platform name this build runs on.
    static QString platformName();
};
