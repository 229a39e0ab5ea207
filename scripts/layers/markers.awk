# Each include of one preprocessed source (the compiler's -E output, line markers kept) as
# "E<TAB>object<TAB>includer<TAB>line<TAB>included", the paths as the compiler wrote them. An include forced by the
# command line has the includer "<command-line>" (gcc) or "<built-in>" (clang).
/^# [0-9]+ "/ {
  n = $2 + 0
  file = $0; sub(/^# [0-9]+ "/, "", file); flags = file
  sub(/"[^"]*$/, "", file); sub(/^.*"/, "", flags)
  if (flags ~ /(^| )1( |$)/) print "E\t" obj "\t" current "\t" line "\t" file
  current = file; line = n
  next
}
{ line++ }
