#!/usr/bin/python3
# The browser that WebKitWebDriver drives for the page's tests (tests/web/harness.js): WebKitGTK's
# own web view, as MiniBrowser has it, with what the tests need that MiniBrowser cannot give.
#   - The page's console on standard output, where the harness reads what goes wrong in a page.
#     WebKit writes it only for a session that keeps its data (never for an ephemeral one, which
#     MiniBrowser's automation mode always is), so the data is kept, in a folder of this run's
#     own that the harness removes.
#   - The view alone in its window, with no toolbar: the window's size is the page's view, 800 ×
#     600 CSS pixels as puppeteer's is until a test sets another.
#   - The screen's scale (the page's device pixel ratio) changed while it runs, as on a move to
#     another screen: `scale N` written to the control pipe named by WEBKIT_TEST_CONTROL scales
#     every window, as GDK_SCALE does at the start. GTK 3 scales by whole numbers only.
# Usage (by the driver): webkit-browser.py --automation DATA-FOLDER
import os
import sys

import gi

gi.require_version('Gdk', '3.0')
gi.require_version('GdkX11', '3.0')
gi.require_version('Gtk', '3.0')
gi.require_version('WebKit2', '4.1')
from gi.repository import Gdk, GdkX11, GLib, Gtk, WebKit2  # noqa: E402


def main():
    arguments = sys.argv[1:]
    if len(arguments) != 2 or arguments[0] != '--automation':
        sys.exit('usage: webkit-browser.py --automation DATA-FOLDER')
    folder = arguments[1]
    manager = WebKit2.WebsiteDataManager(base_data_directory=os.path.join(folder, 'data'),
                                         base_cache_directory=os.path.join(folder, 'cache'))
    context = WebKit2.WebContext(website_data_manager=manager)
    context.set_automation_allowed(True)
    settings = WebKit2.Settings(enable_write_console_messages_to_stdout=True)
    windows = []

    def show(view):
        window = Gtk.Window()
        # As large as puppeteer's view until told otherwise.
        window.set_default_size(800, 600)
        window.add(view)
        view.connect('close', lambda closed: window.destroy())
        window.connect('destroy', lambda gone: windows.remove(window))
        windows.append(window)
        window.show_all()
        return view

    def new_view(related=None):
        if related is not None:
            view = WebKit2.WebView(related_view=related, settings=settings,
                                   is_controlled_by_automation=True)
        else:
            view = WebKit2.WebView(web_context=context, settings=settings,
                                   is_controlled_by_automation=True)
        # A page's window.open: a view of its own window, shown once the page is ready for it.
        view.connect('create', lambda opener, action: opened(opener))
        return view

    def opened(opener):
        view = new_view(opener)
        view.connect('ready-to-show', lambda ready: show(ready))
        return view

    def automation_started(started, session):
        info = WebKit2.ApplicationInfo.new()
        info.set_name('webkit-browser')
        info.set_version(WebKit2.get_major_version(), WebKit2.get_minor_version(),
                         WebKit2.get_micro_version())
        session.set_application_info(info)
        session.connect('create-web-view', lambda asked: show(new_view()))

    context.connect('automation-started', automation_started)

    control = os.environ.get('WEBKIT_TEST_CONTROL')
    if control:
        # Opened for writing too, so that a writer's closing is no end of file.
        pipe = os.open(control, os.O_RDWR | os.O_NONBLOCK)
        pending = ['']

        def command(source, condition):
            pending[0] += os.read(pipe, 4096).decode()
            *lines, pending[0] = pending[0].split('\n')
            for line in lines:
                name, value = line.split()
                if name != 'scale':
                    raise RuntimeError('unknown control command: ' + line)
                display = Gdk.Display.get_default()
                display.set_window_scale(int(value))
            return True

        GLib.io_add_watch(pipe, GLib.IO_IN, command)

    # Sure to be an X display, where GTK lets the scale be set.
    assert isinstance(Gdk.Display.get_default(), GdkX11.X11Display)
    Gtk.main()


main()
