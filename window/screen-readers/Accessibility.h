#pragma once

// How the program's windows appear to screen readers and other assistive technology, over
// whatever bridge the platform has (AT-SPI on Linux desktops).
namespace window {

// Gives the program's windows, which Qt knows only as surfaces to draw on, their accessible
// objects: each drawn window the one it creates for itself, and the parts every window is made
// of (its buttons, the printed text, the press announcement) theirs. Every window calls it as it
// is built; calling again changes nothing.
void installAccessibleInterfaces();

// Lets a screen reader started after the program find it, as one started before does. Call
// before the application exists.
void admitScreenReadersStartedLater();

} // namespace window
