// Tells the scripts that started this private shell, one JSON line per event on its standard
// output, when the shell is ready for windows and when mutter first shows each window on screen:
// the moment (CLOCK_MONOTONIC, in microseconds, the clock a script reads with `date` and a
// program with clock_gettime), the process, and where mutter put the window's frame and its
// client area. Without it a script could only poll for windows and guess when they were drawn.
//
// This is the extension's body alone: GNOME Shell 43 and 44 load an extension through the
// legacy imports object, 45 and later as an ES module, so gnome-session.sh puts it between the
// head and foot of the form the installed shell takes (legacy-*.js or module-*.js), which bring
// Clutter, GLib, Meta and Main into scope and hand the shell a FirstFrames.

function report(event, fields) {
    print(JSON.stringify(Object.assign({ event, at: GLib.get_monotonic_time() }, fields)));
}

function rectangle(rect) {
    return { x: rect.x, y: rect.y, width: rect.width, height: rect.height };
}

class FirstFrames {
    enable() {
        this._windowCreated = global.display.connect('window-created',
            (display, window) => this._watch(window));
        // Keys sent to a new window before mutter gives it the focus go to no one; on a busy
        // machine that can be well after its first frame.
        this._focusChanged = global.display.connect('notify::focus-window', () => {
            const window = global.display.focus_window;
            report('focus', { pid: window ? window.get_pid() : 0 });
        });
        // A remote desktop session's keyboard takes keys only once mutter has added it.
        // Mutter 47 dropped the process-wide backend; the stage's context has it since 45.
        const backend = Clutter.get_default_backend
            ? Clutter.get_default_backend() : global.stage.context.get_backend();
        this._seat = backend.get_default_seat();
        this._deviceAdded = this._seat.connect('device-added', (seat, device) =>
            report('device-added', {
                name: device.get_device_name(),
                keyboard: device.get_device_type() === Clutter.InputDeviceType.KEYBOARD_DEVICE,
            }));
        if (Main.layoutManager._startingUp) {
            this._startupComplete = Main.layoutManager.connect('startup-complete',
                () => this._ready());
        } else {
            this._ready();
        }
    }

    disable() {
        global.display.disconnect(this._windowCreated);
        global.display.disconnect(this._focusChanged);
        this._seat.disconnect(this._deviceAdded);
        if (this._startupComplete)
            Main.layoutManager.disconnect(this._startupComplete);
    }

    _ready() {
        // The shell starts in the overview, where a new window is only a thumbnail.
        Main.overview.hide();
        // Its banners (a root session gets one) would lie over new windows.
        Main.messageTray.bannerBlocked = true;
        report('ready', {
            display: GLib.getenv('DISPLAY'),
            xauthority: GLib.getenv('XAUTHORITY'),
        });
    }

    _watch(window) {
        const actor = window.get_compositor_private();
        if (!actor) {
            GLib.idle_add(GLib.PRIORITY_DEFAULT, () => {
                this._watch(window);
                return GLib.SOURCE_REMOVE;
            });
            return;
        }
        const id = actor.connect('first-frame', () => {
            actor.disconnect(id);
            const frame = window.get_frame_rect();
            report('first-frame', {
                pid: window.get_pid(),
                title: window.get_title(),
                wmClass: window.get_wm_class(),
                client: window.get_client_type() === Meta.WindowClientType.WAYLAND
                    ? 'wayland' : 'x11',
                // Mutter's own frame: an X window it decorates; a Wayland window draws its own.
                serverFrame: window.get_client_type() === Meta.WindowClientType.X11 &&
                    window.decorated,
                frame: rectangle(frame),
                client_area: rectangle(window.frame_rect_to_client_rect(frame)),
                buffer: rectangle(window.get_buffer_rect()),
            });
        });
    }
}
