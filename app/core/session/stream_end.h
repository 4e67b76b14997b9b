#pragma once

// How an app-wide audio player (the music player, the listen player) tells
// the real end of what it plays from a stream that broke off: the engine
// says "end of file" either way, when the file ran out and when a stalled
// transfer was given up on.
//
// The player says where each stream opened and hands on the positions the
// engine reports for it; at the end of the file, ending() says what that
// end was.
class StreamEnd
{
public:
    enum class Ending {
        Real,      // played, and ended at (or near) its declared length, or it declares none
        BrokenOff, // played, then ended long before its declared length: a failure
        Unplayed,  // ended without moving past where it opened (an open past the file's end)
    };

    // Whether a declared length in seconds says anything: a finite number
    // of at least a second. Anything else (none, 0, 1e-300, infinite) is no
    // length at all: only the end of the file tells where the stream ends.
    static bool usable(double length);
    // Whether an end met `position` seconds into a stream declared `length`
    // seconds long is its real end: within 5 seconds, or a fiftieth of the
    // length, of it. Without a usable length every end is real.
    static bool atRealEnd(double position, double length);

    // A stream opened at `position` seconds: nothing of it played yet.
    void opened(double position);
    // The engine's position in the open stream.
    void moved(double position);
    // The stream played past where it opened.
    bool advanced() const { return m_advanced; }
    // What an end of file met at `position` seconds of a stream declared
    // `length` seconds long is.
    Ending ending(double position, double length) const;

private:
    double m_openedAt = 0;
    bool m_advanced = false;
};
