#pragma once

// How the program ends, as its exit status tells a script or a desktop launcher, whichever
// window layer it runs on.
namespace form::exitStatus {

inline constexpr int closed = 0;
inline constexpr int startUpFailed = 1; // no display, or a damaged window description
inline constexpr int runtimeError = 2;  // reported to the user, then the program ended
inline constexpr int badArgument = 64;  // EX_USAGE: any argument but a lone --help or --version

} // namespace form::exitStatus
