#pragma once

#include <stdexcept>

// Thrown by every operation on an engine after dispose().
class EngineDisposed : public std::logic_error
{
public:
    EngineDisposed() : std::logic_error("the player engine was released") {}
};
