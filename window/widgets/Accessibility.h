#pragma once

// How the program's windows appear to screen readers and other assistive technology, over
// whatever bridge the platform has (AT-SPI on Linux desktops).
namespace window {

// Gives the parts of the form window that Qt does not know how to tell of their accessible
// objects: the window itself (a frame that holds the press announcement besides its widgets),
// the printed text and the press announcement. Buttons and the error report are Qt's own.
// Calling again changes nothing.
void installAccessibleInterfaces();

// Lets a screen reader started after the program find it, as one started before does. Call
// before the application exists.
void admitScreenReadersStartedLater();

} // namespace window
