# Helpers for the tests that drive the program in tmux. The caller sets `socket`.
screen() { tmux -L "$socket" capture-pane -p -t main; }
# Waits until the pane shows a text (or fails after 10 s).
wait_for() {
  for _ in $(seq 100); do
    screen | grep -qF -- "$1" && return 0
    sleep 0.1
  done
  echo "never saw: $1"; screen; exit 1
}
