#pragma once

// How the program's windows appear to screen readers and other assistive technology, over
// whatever bridge the platform has (AT-SPI on Linux desktops).
namespace window {

// Makes each FormWindow a frame, the role of an application's main window, rather than the
// anonymous container a plain top-level widget is, and gives it its printed text as a child
// that can be read. Call before the first window is built; calling again changes nothing.
void installAccessibleInterfaces();

// Lets a screen reader started after the program find it, as one started before does. Call
// before the application exists.
void admitScreenReadersStartedLater();

} // namespace window
