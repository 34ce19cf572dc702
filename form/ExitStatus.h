#pragma once

// How the program ends, as its exit status tells a script or a desktop launcher, whichever
// window layer it runs on. On Linux, SIGTERM, SIGINT and SIGHUP end it by their default action:
// a shell sees 128 plus the signal's number, and nothing is said.
namespace form::exitStatus {

inline constexpr int closed = 0;        // the window closed, or destroyed by another X client
inline constexpr int startUpFailed = 1; // no display to open it on, or a damaged description
inline constexpr int runtimeError = 2;  // reported to the user, then the program ended
inline constexpr int displayLost = 3;   // the display's connection broke while it ran
inline constexpr int noUsableFace = 4;  // no installed face can show the program's text
inline constexpr int badArgument = 64;  // EX_USAGE: any argument but a lone --help, --version or
                                        // --zoom PERCENT, or a --zoom without a step

} // namespace form::exitStatus
