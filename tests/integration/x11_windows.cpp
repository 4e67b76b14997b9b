/*
 * Finds a process's window on the X server and asks it to close, over one connection that the
 * constructor opens and the destructor closes. The constructor also installs an error handler for
 * the whole process, so a request on a vanished window comes back as a failed call that the lookup
 * skips. Without a connection, findByPid() returns nothing and requestClose() does nothing.
 */
#include "x11_windows.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <thread>

// Windows come and go while the suite runs; a window that vanishes between
// listing and reading it is not an error worth ending the test for (Xlib's
// default handler exits the process).
static int ignoreErrors(Display *, XErrorEvent *)
{
    return 0;
}

X11Windows::X11Windows()
{
    XSetErrorHandler(ignoreErrors);
    // A busy server can refuse a connection for a moment; try for a while.
    for (int attempt = 0; attempt < 50 && !m_display; ++attempt) {
        m_display = XOpenDisplay(nullptr);
        // Fifty tries with 200 ms after each failure sleep for 10 seconds at most; after that
        // m_display stays null.
        if (!m_display)
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
}

X11Windows::~X11Windows()
{
    if (m_display)
        XCloseDisplay(m_display);
}

static std::optional<unsigned long> cardinalProperty(Display *d, ::Window w, Atom property)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    std::optional<unsigned long> value;
    // Xlib hands back format 32 items as unsigned longs, even where a long has 64 bits, hence the
    // cast below. A property that is missing or of another type gives a count of 0 and so no
    // value.
    if (XGetWindowProperty(d, w, property, 0, 1, False, XA_CARDINAL, &type, &format, &count,
                           &after, &data) == Success
        && data && count == 1 && format == 32)
        value = *reinterpret_cast<unsigned long *>(data);
    if (data)
        XFree(data);
    return value;
}

static QString utf8Property(Display *d, ::Window w, Atom property, Atom type)
{
    Atom actual = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    QString text;
    // The length counts 32-bit units, so at most 4096 bytes of text are read.
    if (XGetWindowProperty(d, w, property, 0, 1024, False, type, &actual, &format, &count, &after,
                           &data) == Success
        && data)
        text = QString::fromUtf8(reinterpret_cast<const char *>(data), int(count));
    if (data)
        XFree(data);
    return text;
}

std::optional<X11Windows::Window> X11Windows::findByPid(qint64 pid)
{
    if (!m_display)
        return std::nullopt;
    XSync(m_display, False);
    const Atom pidAtom = XInternAtom(m_display, "_NET_WM_PID", False);
    const Atom nameAtom = XInternAtom(m_display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(m_display, "UTF8_STRING", False);
    ::Window root = DefaultRootWindow(m_display), parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(m_display, root, &root, &parent, &children, &count))
        return std::nullopt;
    std::optional<Window> found;
    for (unsigned int i = 0; i < count && !found; ++i) {
        const ::Window w = children[i];
        // An empty optional differs from every number, so a window without the property is skipped
        // too.
        if (cardinalProperty(m_display, w, pidAtom) != static_cast<unsigned long>(pid))
            continue;
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(m_display, w, &attributes) || attributes.map_state != IsViewable)
            continue;
        int x = 0, y = 0;
        ::Window child = 0;
        // The position in the attributes is relative to the parent, so the window's own origin is
        // translated to root coordinates instead.
        XTranslateCoordinates(m_display, w, root, 0, 0, &x, &y, &child);
        Window result;
        result.id = w;
        result.title = utf8Property(m_display, w, nameAtom, utf8);
        result.geometry = QRect(x, y, attributes.width, attributes.height);
        result.mapped = true;
        found = result;
    }
    if (children)
        XFree(children);
    return found;
}

void X11Windows::requestClose(unsigned long window)
{
    if (!m_display)
        return;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(m_display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(m_display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server sends the event to the client that created the window.
    XSendEvent(m_display, window, False, NoEventMask, &event);
    // Xlib buffers requests; without the flush this one could wait until a later call.
    XFlush(m_display);
}
