#pragma once

#include <QJSEngine>

// Hands a process-wide object to QML as a singleton that C++ keeps owning:
// the engine never deletes it. A singleton's create() answers with this.
template<typename T>
T *cppOwnedSingleton(T *object)
{
    QJSEngine::setObjectOwnership(object, QJSEngine::CppOwnership);
    return object;
}
