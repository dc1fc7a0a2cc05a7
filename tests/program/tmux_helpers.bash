# Set-up and helpers for the tests that drive the program in tmux: a fresh working
# directory (the current one afterwards), a tmux server of its own, both removed at exit.
command -v tmux >/dev/null || { echo "tmux is not installed"; exit 1; }
work="$(mktemp -d)"
socket="tarvo-test-$$"
cleanup() { tmux -L "$socket" kill-server 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT
cd "$work"

screen() { tmux -L "$socket" capture-pane -p -t main; }
# Waits until the pane shows a text (or fails after 10 s).
wait_for() {
  for _ in $(seq 100); do
    screen | grep -qF -- "$1" && return 0
    sleep 0.1
  done
  echo "never saw: $1"; screen; exit 1
}
