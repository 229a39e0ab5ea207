# The compile commands of the layers' targets ("object<TAB>target<TAB>file<TAB>folder<TAB>command",
# after the codemodel's T lines) whose sources exist before a build: a generated source is a tool's
# output. Prints them, and writes them as "U<TAB>object<TAB>target<TAB>file" to the file `sources`.
BEGIN { FS = "\t"; layers_init() }
NR == FNR { if ($1 == "T") owner[$2] = top($4); next }
!(owner[$2] in rank) || (getline first < $3) < 0 { next }
{
  close($3)
  print
  print "U\t" $1 "\t" $2 "\t" $3 > sources
}
