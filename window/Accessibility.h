#pragma once

// How the program's windows appear to screen readers and other assistive technology, over
// whatever bridge the platform has (AT-SPI on Linux desktops).
namespace window {

// Gives the program's windows, which Qt knows only as surfaces to draw on, their accessible
// objects: each FormWindow a frame, the role of an application's main window, holding its
// printed text, its buttons and its press announcement, and each message window an alert
// holding its texts and its button. Every window calls it as it is built; calling again changes
// nothing.
void installAccessibleInterfaces();

// Lets a screen reader started after the program find it, as one started before does. Call
// before the application exists.
void admitScreenReadersStartedLater();

} // namespace window
