#pragma once

// How the program ends, as its exit status tells a script or whoever started it.
namespace win32::exitStatus {

inline constexpr int closed = 0;
inline constexpr int startUpFailed = 1; // a damaged window description, or no window made
inline constexpr int runtimeError = 2;  // reported to the user, then the program ended

} // namespace win32::exitStatus
