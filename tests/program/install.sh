#!/usr/bin/env bash
# `cmake --install` of the build into a staging directory: the three programs, the manual
# page and the desktop entry land under the prefix, and the installed `tarvo` works from
# there: its help, a command, and the interactive program it starts from its own
# directory.
set -euo pipefail
build="$(cd "$(dirname "$(realpath "$1")")" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
DESTDIR="$work/root" cmake --install "$build" --prefix /usr/local >"$work/install.log"
root="$work/root/usr/local"
for program in tarvo tarvo-screen tarvo-zebu; do
  [ -x "$root/bin/$program" ] || { echo "bin/$program was not installed"; cat "$work/install.log"; exit 1; }
done
[ -f "$root/share/man/man1/tarvo.1" ] || { echo "the manual page was not installed"; exit 1; }
[ -f "$root/share/applications/tarvo.desktop" ] || { echo "the desktop entry was not installed"; exit 1; }
grep -q '^Exec=tarvo' "$root/share/applications/tarvo.desktop" || { echo "the desktop entry starts no tarvo"; exit 1; }
# The manual page is roff that man reads without a warning, with the sections a reader
# looks for.
command -v groff >/dev/null || { echo "groff is not installed"; exit 1; }
page="$(groff -man -Tascii -P-cbou -ww "$root/share/man/man1/tarvo.1" 2>"$work/groff.err")"
[ ! -s "$work/groff.err" ] || { echo "groff warns about the manual page:"; cat "$work/groff.err"; exit 1; }
for section in NAME SYNOPSIS COMMANDS OPTIONS ENVIRONMENT FILES; do
  grep -q "^$section" <<<"$page" || { echo "the manual page has no $section section"; exit 1; }
done
for word in TARVO_LPT1 TARVO.CFG LAST.VD "tarvo config" "tarvo run"; do
  grep -q -- "$word" <<<"$page" || { echo "the manual page does not mention $word"; exit 1; }
done

cd "$work"
"$root/bin/tarvo" --help >help.txt
grep -q "^Usage: tarvo" help.txt || { echo "the installed tarvo gave no help"; cat help.txt; exit 1; }
"$root/bin/tarvo" config printer=HPLJ >/dev/null
[ "$(stat -c %s TARVO.CFG)" -eq 1024 ] || { echo "the installed tarvo config wrote no TARVO.CFG"; exit 1; }
# Without a display --window ends at once with the interactive program's own message:
# the installed tarvo found tarvo-screen beside itself.
set +e
out="$(env -u WAYLAND_DISPLAY DISPLAY=:7919 SDL_AUDIODRIVER=dummy timeout 20 "$root/bin/tarvo" --window </dev/null 2>&1)"
set -e
grep -q "cannot open the window" <<<"$out" || { echo "the installed tarvo did not start tarvo-screen:"; echo "$out"; exit 1; }
echo "install passed"
