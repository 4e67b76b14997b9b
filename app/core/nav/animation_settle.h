#pragma once

class QQmlEngine;

// Qt's QML animation timer can stay registered with no animation left: when
// an animation starts while the timer's stop is already queued, and its
// object is deleted before the queued start takes it in, nothing asks the
// timer to stop again, and the window is drawn anew at every frame for
// nothing until another animation runs to its end. A page's deletion is such
// a moment (its animations start as it leaves and go with it), so the
// navigator runs a one-millisecond pause after a page goes: its end stops the
// timer when nothing else runs.
void settleAnimations(QQmlEngine *engine);
