#pragma once

// Ends the program when the connection to its display breaks: the X server ends, another client
// kills the program's connection (xkill), the Wayland compositor ends. Qt would say so in
// English and end with status 1, which means start-up failed; the program says it in its own
// line instead and ends at once with displayLost, for nothing is left to show and nothing is
// kept to save.
//
// It watches from its construction, once the application has connected, to its destruction,
// before the application goes; it recovers nothing.
namespace window {

class ConnectionWatch final {
public:
    ConnectionWatch();
    ~ConnectionWatch();

    ConnectionWatch(const ConnectionWatch&) = delete;
    ConnectionWatch& operator=(const ConnectionWatch&) = delete;
};

} // namespace window
