#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace StageType {
Q_NAMESPACE
QML_NAMED_ELEMENT(Stage)

// Which root screen the application shows.
enum class Stage { Starting, Connect, Login, Profiles, Ready };
Q_ENUM_NS(Stage)
} // namespace StageType

using Stage = StageType::Stage;
