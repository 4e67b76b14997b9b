#pragma once

#include "core/session/audio_engine.h"

#include <functional>
#include <memory>

// The engine of an app-wide audio player (the music player, the listen
// player): made by the player's opener at the first call that needs it,
// then kept, and hooked to the player's handlers of its reports. A report
// of waiting for data sets `buffering` and notifies the player's changed();
// a failure clears it.
// Answers none while there is no opener or it makes none.
template<typename Player, typename OnPosition, typename OnPlaying, typename OnCompleted, typename OnFailed>
AudioEngine *ensureEngine(Player *player, std::unique_ptr<AudioEngine> &engine,
                          const std::function<std::unique_ptr<AudioEngine>()> &opener, bool &buffering,
                          OnPosition onPosition, OnPlaying onPlaying, OnCompleted onCompleted, OnFailed onFailed)
{
    if (engine || !opener)
        return engine.get();
    engine = opener();
    AudioEngine *made = engine.get();
    if (!made)
        return nullptr;
    QObject::connect(made, &AudioEngine::positionChanged, player, onPosition);
    QObject::connect(made, &AudioEngine::playingChanged, player, onPlaying);
    QObject::connect(made, &AudioEngine::bufferingChanged, player, [player, &buffering](bool waiting) {
        buffering = waiting;
        Q_EMIT player->changed();
    });
    QObject::connect(made, &AudioEngine::completedChanged, player, onCompleted);
    QObject::connect(made, &AudioEngine::failed, player, [player, &buffering, onFailed](AudioEngine::Failure failure) {
        buffering = false;
        (player->*onFailed)(failure);
    });
    return made;
}
