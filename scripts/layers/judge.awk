# The build pass of scripts/check_layers: what CMake and the compiler resolved, held to the order.
# A target counts for the folder that defines it, a file for where it really lies. Arguments, in
# this order, each a file of tab-separated lines:
#   the codemodel facts (codemodel.jq: T, A, S, F, L);
#   the file `macros`: the layer files whose includes name a macro (from the text pass; pass 1);
#   U object target file            a compiled source (select.awk);
#   D object path                   a file the compiler read for it (pass 1);
#   X object file                   an expanded source and the file at fault it reached (pass 2);
#   E object includer line included an include the compiler expanded (markers.awk; pass 2).
# -v paths, reals: paths as CMake or the compiler wrote them and the files they really are, line by
# line (relative to the root; absolute outside it).
# Pass 1 judges the link lines, the sources and the files each source reached, and writes to the
# file `expand` what must be preprocessed again to name the include at fault: "S<TAB>object<TAB>
# file at fault" for a source, "H<TAB>object<TAB>header" for a header, with that source's flags;
# pass 2 judges their includes.
function site(s,    f) { split(s, f, "\t"); return f[1] ":" f[2] }
function owner(target) {
  if (target ~ /^layers_probe__/) target = substr(target, 15)
  return (target in folder) ? top(folder[target]) : ""
}
function real_of(p) { return (p in realpath) ? realpath[p] : p }
function place(p) { return p !~ /^\// ? top(p) : "" }
function neutral(d) { return !(d in rank) && !(d in isfree) }
function fault(s) { print s; status = 1 }
BEGIN { FS = "\t"; layers_init(); read_pairs(paths, reals, realpath); status = 0 }
FILENAME == macros { macro_file[$0] = 1; next }
$1 == "T" {
  folder[$2] = $4; defined[$2] = $5 "\t" $6
  if (pass == 1 && $3 ~ /_LIBRARY$/ && neutral(top($4)))
    fault(site($5 "\t" $6) ": " $2 ": a library outside the layer folders (scripts/check_layers)")
  next
}
$1 == "A" { made[$3] = $2; next }
$1 == "S" { source_site[$2, $3] = $4 "\t" $5; next }
$1 == "F" { nflags[$2]++; flag_text[$2, nflags[$2]] = $3; flag_site[$2, nflags[$2]] = $4 "\t" $5; next }
$1 == "L" { nlinks++; link_from[nlinks] = $2; link_text[nlinks] = $3; link_site[nlinks] = $4 "\t" $5; next }
$1 == "U" {
  target_of[$2] = $3; O = owner($3); owner_of[$2] = O
  r = real_of($4); t = place(r); source_of[$2] = r
  if (pass == 1 && !allowed(O, t)) {
    given = $4; if (index(given, root "/") == 1) given = substr(given, length(root) + 2)
    fault(site(source_site[$3, given]) ": " O " must not compile " r " (" t "/, a higher or separate layer" \
          (given != r ? "; through " given : "") ")")
    bad_source[$2] = 1
  }
  next
}
$1 == "D" {
  obj = $2; O = owner_of[obj]; r = real_of($3); t = place(r)
  if (!bad_source[obj] && !allowed(O, t) && !((O, r) in seen)) {
    seen[O, r] = 1
    if (!(obj in to_expand)) to_expand[obj] = r
  }
  # A header whose include names a macro, read only for the targets of other folders: its own
  # includes are not held to its folder by the rule above, so it is expanded on its own.
  if (r in macro_file) {
    if (top(r) == O) covered[r] = 1
    else if (!(r in macro_reached)) macro_reached[r] = obj
  }
  next
}
$1 == "X" { reached[$2] = $3; next }
# An include is at fault when its own file may not use the file it names, or when it is where the
# source's target first steps out of its order (the includer still in it, or the command line).
$1 == "E" {
  obj = $2; O = owner_of[obj]
  parent = real_of($3); child = real_of($5); ct = place(child); pt = place(parent)
  if (child ~ /^\//) next
  if ((pt in rank) && !allowed(pt, ct)) {
    fault(parent ":" start_of(parent, $4) ": " pt " must not include " ct "/ (a higher or separate layer)"); told[obj] = 1
  } else if (!allowed(O, ct) && (neutral(pt) || allowed(O, pt))) {
    at = (pt in rank) ? parent ":" start_of(parent, $4) : site(forced_site(target_of[obj], $5))
    fault(at ": " O " must not include " ct "/ (a higher or separate layer)"); told[obj] = 1
  }
  next
}
# The first line of the directive that ends on line n of a file (the compiler counts the last).
function start_of(path, n,    i, text, first, open) {
  first = n; open = 0
  for (i = 1; i <= n && (getline text < (root "/" path)) > 0; i++) { if (!open) first = i; open = text ~ /\\$/ }
  close(root "/" path)
  return first
}
# The CMake call behind an include the build adds itself (a forced include, a precompiled header):
# the flag naming the file, else the target's definition.
function forced_site(tg, path,    i, n, k, tok) {
  for (i = 1; i <= nflags[tg]; i++) {
    n = split(flag_text[tg, i], tok, " ")
    for (k = 1; k <= n; k++) {
      gsub(/^[<"]|[>"]$/, "", tok[k])
      if (tok[k] ~ /\// && (path == tok[k] || substr(path, length(path) - length(tok[k])) == "/" tok[k]))
        return flag_site[tg, i]
    }
  }
  return defined[tg]
}
END {
  if (pass == 1) {
    for (obj in to_expand) print "S\t" obj "\t" to_expand[obj] > expand
    for (r in macro_reached) if (!(r in covered)) print "H\t" macro_reached[r] "\t" r > expand
    links()
  } else {
    # Expanded and still unexplained (the two compilers disagree): name the file it reached.
    for (obj in reached) if (reached[obj] != "" && !(obj in told))
      fault(source_of[obj] ": " owner_of[obj] " must not include " top(reached[obj]) "/ (a higher or separate layer; it reaches " \
            reached[obj] ")")
  }
  exit status
}
# Each program's link line, the library probes' included: a library on it counts against the target
# the call behind it links (the first word of that call: target_link_libraries' target, or the
# library whose creation took link_libraries), so that a program or library that gets it only
# through that target is not blamed, even inside a link cycle.
function links(    i, n, k, tok, lib, A, O, t, msg) {
  for (i = 1; i <= nlinks; i++) {
    n = split(link_text[i], tok, " ")
    for (k = 1; k <= n; k++) {
      if (!(tok[k] in made)) continue
      lib = made[tok[k]]; t = top(folder[lib])
      A = call_target(link_site[i]); if (!(A in folder)) A = link_from[i]
      O = owner(A)
      if (!(O in rank) || allowed(O, t)) continue
      msg = site(link_site[i]) ": " O " must not link " lib " (" t "/, a higher or separate layer)"
      if (!(msg in said)) { said[msg] = 1; fault(msg) }
    }
  }
}
# The first word of the CMake call at a site ("file<TAB>line").
function call_target(at,    f, path, text, i, call) {
  if (at in first_word) return first_word[at]
  split(at, f, "\t"); path = root "/" f[1]; call = ""
  for (i = 1; (getline text < path) > 0; i++) {
    if (i >= f[2]) call = call " " text
    if (i >= f[2] && call ~ /\([[:space:]]*[^[:space:])]/) break
  }
  close(path)
  sub(/^[^(]*\([[:space:]]*/, "", call); sub(/[[:space:])].*/, "", call)
  return first_word[at] = call
}
