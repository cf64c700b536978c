# Sourced by the scripts that drive Windows programs under Wine on a screen: StartWineScreen
# starts a virtual screen (Xvfb) and points DISPLAY and every later Wine program at it, setting
# XVFB_PID for the caller's cleanup to end it. The caller defines fail.

StartWineScreen() {
    local fd display
    exec {fd}<> <(:)
    Xvfb -displayfd "$fd" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
    XVFB_PID=$!
    read -r -t 20 -u "$fd" display || fail "Xvfb did not start"
    export DISPLAY=":$display"
    # A Wine session still running without a display (the tests before) would keep every program
    # started in it off this screen: it is ended, and the next program starts one on this display.
    wineserver -k 2>/dev/null || true
}
