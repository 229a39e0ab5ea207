# Shared by the end-to-end scripts: a temporary game folder, removed at exit unless
# VELDRA_KEEP_TMP=1.
# Two tests that carry one folder from the first to the next (a CTest fixture pair) set
# e2e_carry before sourcing this: "first FOLDER" starts the folder afresh and leaves it at exit for
# the next; "next FOLDER" takes the folder the first left, which goes at exit as a temporary one.
read -r e2e_carry_role e2e_carry_dir <<< "${e2e_carry:-}"
case $e2e_carry_role in
  "") game_dir=$(mktemp -d "${TMPDIR:-/tmp}/veldra-e2e.XXXXXX") || exit 1 ;;
  first) rm -rf "$e2e_carry_dir"; mkdir -p "$e2e_carry_dir" || exit 1; game_dir=$e2e_carry_dir ;;
  next)
    [ -d "$e2e_carry_dir" ] || { echo "no folder $e2e_carry_dir left by the test before"; exit 1; }
    game_dir=$e2e_carry_dir
    ;;
  *) echo "e2e_carry \"$e2e_carry\": neither first nor next"; exit 2 ;;
esac
game_dir=$(printf '%s' "$game_dir" | sed 's#//*#/#g')
# The FIFO of the polls' pauses (nap in scripts/proc.sh): beside the folder, not in it, where the
# programs under test list and open what they find.
nap_fifo=$game_dir.nap
cleanup() {
  rm -f "$nap_fifo"
  if [ "$e2e_carry_role" = first ]; then
    echo "left $game_dir for the next test"
  elif [ "${VELDRA_KEEP_TMP:-}" = 1 ]; then
    echo "kept $game_dir"
  else
    rm -rf "$game_dir"
  fi
}
trap cleanup EXIT
# The files the client opens at start-up, from the writers beside main.
if [ -n "${main:-}" ]; then
  bash "$(dirname "${BASH_SOURCE[0]}")/../../tools/startup/build_game_dir.sh" "$(dirname "$main")" "$game_dir" \
    || { echo "cannot build the start-up files into $game_dir"; exit 1; }
fi
