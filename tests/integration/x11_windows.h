#pragma once

#include <QRect>
#include <QString>
#include <optional>

// A minimal look at the X server's top-level windows, for tests that start
// the host program and check its window from outside.
class X11Windows
{
public:
    X11Windows();
    ~X11Windows();
    bool connected() const { return m_display != nullptr; }

    struct Window
    {
        unsigned long id = 0;
        QString title;
        QRect geometry; // in root coordinates
        bool mapped = false;
    };

    // The first mapped top-level window that belongs to the process `pid`.
    std::optional<Window> findByPid(qint64 pid);
    // Asks the window to close as a window manager would (WM_DELETE_WINDOW).
    void requestClose(unsigned long window);

private:
    struct _XDisplay *m_display = nullptr;
};
