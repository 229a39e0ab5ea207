#!/usr/bin/env bash
# mpa2wav.sh MPA2WAV MPAWRITE: the command-line decoder. A layer I file decodes to a 16-bit WAVE
# of its format holding every sample, the same PCM when a tag or RIFF wraps it, and --null writes
# nothing; a file without audio and a missing file fail with the front end's reasons on stderr and
# nothing more; debugger lines come only under VELDRA_DEBUG_OUT=1; a bad command line is refused. It starts as a command-line program: no display, font, picture or film library is loaded.
set -u
mpa2wav=$1
mpawrite=$2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail=0
report() {
  echo "$1"
  fail=1
}
u16() { od -An -tu2 -j"$2" -N2 "$1" | tr -d ' '; }
u32() { od -An -tu4 -j"$2" -N4 "$1" | tr -d ' '; }

# one second of 44.1 kHz stereo: 114 frames of 384 samples
"$mpawrite" "$dir/bare.mp1" --seconds 1 --stereo > /dev/null || report "mpawrite failed"
"$mpawrite" "$dir/tagged.mp1" --seconds 1 --stereo --id3v1 > /dev/null || report "mpawrite failed"
"$mpawrite" "$dir/riff.wav" --seconds 1 --stereo --riff > /dev/null || report "mpawrite failed"

"$mpa2wav" "$dir/bare.mp1" "$dir/bare.wav" 2> "$dir/bare.err" || report "the bare file did not decode: $(cat "$dir/bare.err")"
[ "$(head -c 4 "$dir/bare.wav")" = RIFF ] || report "no RIFF header"
[ "$(u16 "$dir/bare.wav" 20)" = 1 ] || report "format $(u16 "$dir/bare.wav" 20), expected PCM"
[ "$(u16 "$dir/bare.wav" 22)" = 2 ] || report "channels $(u16 "$dir/bare.wav" 22), expected 2"
[ "$(u32 "$dir/bare.wav" 24)" = 44100 ] || report "rate $(u32 "$dir/bare.wav" 24), expected 44100"
[ "$(u16 "$dir/bare.wav" 34)" = 16 ] || report "bits $(u16 "$dir/bare.wav" 34), expected 16"
# every coded sample, in whole stereo sample pairs, and the header's size is the file's
data=$(u32 "$dir/bare.wav" 40)
[ "$data" -ge $((114 * 384 * 4)) ] && [ $((data % 4)) = 0 ] || report "data size $data for 114 frames"
[ "$(stat -c %s "$dir/bare.wav")" = $((44 + data)) ] || report "file size $(stat -c %s "$dir/bare.wav") for $data bytes of data"
[ -s "$dir/bare.err" ] && report "a good decode wrote to stderr: $(cat "$dir/bare.err")"

for wrapped in tagged.mp1 riff.wav; do
  "$mpa2wav" "$dir/$wrapped" "$dir/$wrapped.out.wav" 2> /dev/null || report "$wrapped did not decode"
  cmp -s "$dir/bare.wav" "$dir/$wrapped.out.wav" || report "$wrapped decodes to other PCM than the bare file"
done

out=$("$mpa2wav" --null "$dir/bare.mp1" 2>&1) || report "--null failed: $out"
[ -z "$out" ] || report "--null printed: $out"

# stderr_is WHAT FILE TEXT: the whole of FILE is TEXT (each line with its line end)
stderr_is() {
  [ "$(cat "$2"; echo .)" = "$3." ] || report "$1: stderr was
$(cat "$2")
--- expected
$3"
}

# no frame sync anywhere: a text file; the failure line, then the front end's reasons
for i in $(seq 200); do echo "not audio, line $i"; done > "$dir/text.mp3"
env -u VELDRA_DEBUG_OUT "$mpa2wav" "$dir/text.mp3" "$dir/text.wav" 2> "$dir/text.err"
[ $? = 1 ] || report "a file without audio did not fail with 1"
stderr_is "a file without audio" "$dir/text.err" "mpa2wav: cannot decode $dir/text.mp3
Could not open audio mpeg
open mp3 file $dir/text.mp3 error
"

env -u VELDRA_DEBUG_OUT "$mpa2wav" --null "$dir/missing.mp3" 2> "$dir/missing.err"
[ $? = 1 ] || report "a missing file did not fail with 1"
stderr_is "a missing file" "$dir/missing.err" "mpa2wav: cannot decode $dir/missing.mp3
open file $dir/missing.mp3 error
"

# Debugger lines only under VELDRA_DEBUG_OUT=1, a line each: a name that matches two files but
# for case makes the path resolver write one.
mkdir "$dir/case"
cp "$dir/bare.mp1" "$dir/case/tone.mp1"
cp "$dir/bare.mp1" "$dir/case/TONE.mp1"
for setting in unset 0 1; do
  if [ "$setting" = unset ]; then
    env -u VELDRA_DEBUG_OUT "$mpa2wav" --null "$dir/case/Tone.MP1" 2> "$dir/case.err" || report "Tone.MP1 did not decode"
  else
    VELDRA_DEBUG_OUT=$setting "$mpa2wav" --null "$dir/case/Tone.MP1" 2> "$dir/case.err" || report "Tone.MP1 did not decode"
  fi
  want=""
  [ "$setting" = 1 ] && want="path resolver: $dir/case/tone.mp1 differs from TONE.mp1 only in case; using the latter
"
  stderr_is "VELDRA_DEBUG_OUT $setting" "$dir/case.err" "$want"
done

for args in "" "--null" "$dir/bare.mp1" "--bogus $dir/bare.mp1 $dir/x.wav" "--null $dir/bare.mp1 $dir/x.wav"; do
  # shellcheck disable=SC2086
  "$mpa2wav" $args > /dev/null 2>&1
  [ $? = 2 ] || report "command line \"$args\" was not refused with 2"
done

if readelf -d "$mpa2wav" | grep -Ei 'NEEDED.*(SDL|X11|wayland|pulse|fontconfig|freetype|png|avcodec|avformat|lua)'; then
  report "mpa2wav loads display, font, picture, film or sound-server libraries"
fi

if [ "$fail" -ne 0 ]; then
  echo "mpa2wav: FAILED"
  exit 1
fi
echo "mpa2wav: decodes, refuses and starts as expected"
