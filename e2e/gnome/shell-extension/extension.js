// Tests only: lets the tests' scripts ask this private shell through org.gnome.Shell.Eval
// (which window has the focus, give a window the keyboard).
function init() {}
function enable() { global.context.unsafe_mode = true; }
function disable() { global.context.unsafe_mode = false; }
