// GNOME Shell 43 and 44: the extension's libraries through the imports object.
const { Clutter, GLib, Meta } = imports.gi;
const Main = imports.ui.main;
