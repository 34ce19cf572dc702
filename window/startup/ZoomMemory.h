#pragma once

#include <QString>

// The zoom a user last chose, kept for their next start in a small file of its own under their
// configuration folder ($XDG_CONFIG_HOME, or ~/.config): the digits of the step and a line end.
// Nothing it meets there fails or holds up a start: a missing file is 100 %; a file that holds
// anything but a step is 100 % and a warning; and so is anything there that is not a regular
// file of the user's own (a link, a FIFO, a device, another user's file), which is neither
// followed nor read, let alone waited on. A folder that cannot be written keeps nothing, with a
// warning, and a link in the file's place is left as it is, with a warning. Whether a start's
// zoom is kept is the caller's business: a zoom given on the command line is for that start
// alone.
namespace window {

class ZoomMemory final {
public:
    struct Recalled {
        int percent = 0;
        // A line for standard error when what was kept could not be used; empty otherwise.
        QString warning;
    };

    // The file under the user's configuration folder.
    ZoomMemory();
    explicit ZoomMemory(QString path);

    [[nodiscard]] const QString& path() const { return m_path; }
    [[nodiscard]] Recalled recall() const;
    // Replaces what is kept at once, never leaving half a file and never writing through a
    // link; the warning when it could not.
    [[nodiscard]] QString keep(int percent) const;

private:
    QString m_path;
};

} // namespace window
