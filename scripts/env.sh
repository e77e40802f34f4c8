# Sourced by the scripts: one Xvfb (unless a display is given) and one persistent wineserver
# for the whole run, in a Wine prefix kept under the build folder.
VELKMAR_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export WINEPREFIX="$VELKMAR_ROOT/build/win32/wineprefix"
export WINEDEBUG=-all
export WINEARCH=win32

velkmar_start_x() {
  # $1 = "always" to start a private Xvfb even when DISPLAY is set.
  if [ -n "${DISPLAY:-}" ] && [ "${1:-}" != always ]; then return; fi
  local fifo; fifo=$(mktemp -u); mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
  VELKMAR_XVFB_PID=$!
  local n; read -r n <"$fifo"; rm -f "$fifo"
  export DISPLAY=":$n"
}

velkmar_start_wine() {
  mkdir -p "$(dirname "$WINEPREFIX")"
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "Making the Wine prefix (once) in $WINEPREFIX ..."
    # Without .NET and the HTML engine nothing offers to download them.
    WINEDLLOVERRIDES="mscoree,mshtml=" wineboot -i >/dev/null 2>&1
    wineserver -w
    # A crashing test program ends with its error instead of waiting in the debugger.
    wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug' /v Debugger /d '' /f \
      >/dev/null 2>&1
    wineserver -w
  fi
  # Debian's Wine finds its own fonts (MS Sans Serif, Tahoma, ...) only in the prefix's Fonts
  # folder, where the registry's font list points, and never in fonts-wine's folder: without
  # this copy every window's "MS Sans Serif" comes out as a wider substitute.
  local fonts="$WINEPREFIX/drive_c/windows/Fonts"
  if [ -d /usr/share/wine/fonts ] && [ ! -f "$fonts/sserife.fon" ]; then
    mkdir -p "$fonts" && cp -n /usr/share/wine/fonts/* "$fonts/"
  fi
  wineserver -p   # stays up between the test programs
  # This also starts Wine's own services now, so that they do not inherit the output pipe of
  # the first test program (ctest would wait for them to close it).
  # For tests ($1 = tests) the windows are not handed to a window manager: without one, Wine
  # waits two seconds at every hide for a manager that never answers.
  local key='HKCU\Software\Wine\X11 Driver'
  if [ "${1:-}" = tests ]; then
    wine reg add "$key" /v Managed /d N /f >/dev/null 2>&1 </dev/null || true
  else
    wine reg delete "$key" /v Managed /f >/dev/null 2>&1 </dev/null || true
  fi
}

velkmar_stop() {
  wineserver -k 2>/dev/null || true
  [ -n "${VELKMAR_XVFB_PID:-}" ] && kill "$VELKMAR_XVFB_PID" 2>/dev/null || true
}
