#pragma once

// Keeps the X server's errors on the plug-in's own display connection away from the host. JUCE
// opens a connection of its own and, inside a plug-in, sets no error handler, so the process's
// handler, the host's, gets them; Ardour's (GDK's) ends the process. And JUCE asks the server
// about windows it does not own: on every ConfigureNotify of a top-level window it walks up from
// its own window through the host's windows and the window manager's frame (XQueryTree), and a
// window that the host or the window manager destroys meanwhile is a BadWindow there. JUCE checks
// each answer, so the error itself needs nothing done.
namespace XErrorGuard
{
// Puts the guard before the process's error handler, once a process, and follows JUCE's current
// connection until JUCE closes it; errors on every other connection, and on any connection later
// opened at a closed one's address, go on to that handler. Message thread.
void install();

// Errors on the plug-in's connection kept from the host so far in this process.
int kept();
} // namespace XErrorGuard
