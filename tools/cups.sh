#!/usr/bin/env bash
# A real print queue for the printing tests: "tools/cups.sh start" starts cupsd (when none runs)
# and adds the cups-pdf queue "PDF", whose jobs land as PDF files in $HOME/PDF; "tools/cups.sh
# stop" stops the cupsd that start began (never one that was running before). Where the machine
# does not allow it (no root, no cupsd), start says why and the printing test skips.
set -uo pipefail
pidfile=${KV_CUPS_PIDFILE:-/tmp/kv-cupsd.pid}

start() {
  if ! command -v cupsd >/dev/null || ! command -v lpadmin >/dev/null; then
    echo "cups: cupsd or lpadmin missing; the print-queue test will skip"
    return 0
  fi
  if ! pgrep -x cupsd >/dev/null; then
    if [ "$(id -u)" != 0 ]; then
      echo "cups: starting cupsd needs root; the print-queue test will skip"
      return 0
    fi
    /usr/sbin/cupsd -f >/dev/null 2>&1 &
    echo $! >"$pidfile"
    for _ in $(seq 50); do
      lpstat -r 2>/dev/null | grep -q "is running" && break
      sleep 0.2
    done
  fi
  if ! lpstat -p PDF >/dev/null 2>&1; then
    lpadmin -p PDF -v cups-pdf:/ -m lsb/usr/cups-pdf/CUPS-PDF_opt.ppd -E 2>&1 ||
      echo "cups: could not add the queue PDF; the print-queue test will skip"
  fi
  lpstat -p PDF 2>/dev/null || true
}

stop() {
  if [ -f "$pidfile" ]; then
    kill "$(cat "$pidfile")" 2>/dev/null || true
    rm -f "$pidfile"
  fi
}

case "${1:-}" in
  start) start ;;
  stop) stop ;;
  *) echo "usage: $0 start|stop" >&2; exit 2 ;;
esac
