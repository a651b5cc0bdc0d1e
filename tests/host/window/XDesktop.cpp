/*
 * Talks to the X server directly through its own Xlib connection, opened on the default display
 * and closed when the Connection goes. showsWindowTitled first syncs with the server, then walks
 * the window tree depth-first from the root window, matching each window's WM_NAME and requiring
 * it to be viewable. click moves the server's pointer and presses and releases button 1 through
 * the XTest extension, then flushes. A window counts as shown only while it is mapped and
 * viewable.
 */
#include "XDesktop.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <cstring>

struct XDesktop::Connection
{
    Display* display = XOpenDisplay (nullptr);

    ~Connection()
    {
        if (display != nullptr)
            XCloseDisplay (display);
    }

    bool titled (Window window, const std::string& title)
    {
        XTextProperty name {};

        if (XGetWMName (display, window, &name) == 0 || name.value == nullptr)
            return false;

        // The comparison must happen before XFree, since it reads the text that XFree releases.
        const bool same = title == reinterpret_cast<const char*> (name.value);
        XFree (name.value);

        XWindowAttributes attributes {};
        // A window that carries the title but is unmapped, or has an unmapped parent, is not
        // viewable, so a hidden dialog counts as not shown.
        return same && XGetWindowAttributes (display, window, &attributes) != 0 && attributes.map_state == IsViewable;
    }

    // Windows may come and go while the tree is walked; a request about one that has gone
    // fails harmlessly (the program's error handler keeps going) and it is simply not found.
    bool findIn (Window window, const std::string& title)
    {
        if (titled (window, title))
            return true;

        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;

        if (XQueryTree (display, window, &root, &parent, &children, &count) == 0)
            return false;

        bool found = false;

        // The walk stops at the first match, but the children list is freed either way.
        for (unsigned int i = 0; i < count && ! found; ++i)
            found = findIn (children[i], title);

        if (children != nullptr)
            XFree (children);

        return found;
    }
};

XDesktop::XDesktop() : connection (std::make_unique<Connection>())
{
}

XDesktop::~XDesktop() = default;

bool XDesktop::isOpen() const
{
    return connection->display != nullptr;
}

void XDesktop::click (int screenX, int screenY)
{
    auto* display = connection->display;
    XTestFakeMotionEvent (display, -1, screenX, screenY, CurrentTime);
    XTestFakeButtonEvent (display, 1, True, CurrentTime);
    XTestFakeButtonEvent (display, 1, False, CurrentTime);
    // XFlush sends the fake events without waiting, so the plug-in's copy of the framework
    // receives them on its own connection.
    XFlush (display);
}

bool XDesktop::showsWindowTitled (const std::string& title)
{
    auto* display = connection->display;
    // Waits until the server has handled every request sent so far on this connection, so the walk
    // sees the tree after the earlier clicks.
    XSync (display, False);
    return connection->findIn (DefaultRootWindow (display), title);
}
