#include "support/HostMain.h"

#include <juce_core/juce_core.h>

#include <X11/Xlib.h>

namespace
{
int keepGoingOnXError (Display*, XErrorEvent*)
{
    return 0;
}

// Two copies of the framework share this process and its Xlib: the test program's and the
// plug-in's, each on its own thread. A host application initialises Xlib for threads before
// anything else touches it, and installs an error handler that does not end the process; the
// framework does both only for its own applications, so this program does them itself. Without
// a window manager (as under Xvfb) some window-manager atoms do not exist and the framework's
// requests that use them fail harmlessly.
void prepareXlibLikeAHost()
{
    static juce::DynamicLibrary xlib;

    if (! xlib.open ("libX11.so.6"))
        return;

    using InitThreads = Status (*)();
    using SetErrorHandler = XErrorHandler (*) (XErrorHandler);

    if (auto initThreads = reinterpret_cast<InitThreads> (xlib.getFunction ("XInitThreads")))
        initThreads();

    if (auto setErrorHandler = reinterpret_cast<SetErrorHandler> (xlib.getFunction ("XSetErrorHandler")))
        setErrorHandler (keepGoingOnXError);
}
} // namespace

int main (int argc, char** argv)
{
    prepareXlibLikeAHost();
    return morvane::host::runHostTests (argc, argv);
}
