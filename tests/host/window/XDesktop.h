#pragma once

#include <memory>
#include <string>

// The X server's view of the screen, for windows that belong to the plug-in's own copy of the
// framework: this program cannot reach them through its own, so it finds them by their titles
// and presses the plug-in's controls with the server's pointer, as a user would.
class XDesktop
{
public:
    XDesktop();
    ~XDesktop();

    bool isOpen() const;

    // A press and release of the first button at a point of the screen.
    void click (int screenX, int screenY);

    // Whether a window with this title is mapped and viewable anywhere on the screen.
    bool showsWindowTitled (const std::string& title);

private:
    struct Connection;
    std::unique_ptr<Connection> connection;
};
