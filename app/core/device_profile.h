#pragma once

#include <QString>

// What this device tells the server about itself.
struct DeviceProfile
{
    QString name;     // the computer's name
    QString platform; // the platform name sent to the server
    QString version;  // the application's version
};
