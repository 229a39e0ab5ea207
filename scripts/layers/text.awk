# The text pass of scripts/check_layers: every include line of every layer file and every CMake
# call, read as written, so that a header no source compiles yet and a CMake branch the build
# pass's configure does not take are held to the order too. Arguments: the tree's files (real
# files, links left out, relative to the root), then the text files among them to read for
# includes. -v links, reals: the tree's links and the files they really are (realpath, line by
# line; relative to the root, absolute outside it); -v macros: where to write the files whose
# includes name a macro (only the preprocessor resolves them; the build pass does).
function real(p,    n, parts, i, acc) {
  n = split(p, parts, "/"); acc = ""
  for (i = 1; i <= n; i++) {
    acc = acc (i > 1 ? "/" : "") parts[i]
    if (acc in link) { acc = link[acc]; if (acc ~ /^\//) return acc }
  }
  return acc
}
# The file an include names, as the compiler finds it; "" for a system header.
function resolve(file, name, quoted,    p, first) {
  if (quoted) { p = real(normal(dirname(file) "/" name)); if (p in exists) return p }
  p = real(normal(name)); if (p in exists) return p
  p = real(normal("platform/include/" name)); if (p in exists) return p
  if (top(file) == "platform") { p = real(normal("platform/" name)); if (p in exists) return p }
  # Found nowhere: its first folder decides, when that is a known one.
  p = real((quoted && name ~ /^\.\.?\//) ? normal(dirname(file) "/" name) : normal(name))
  first = top(p)
  if (first == "plat") return "platform/include/" p
  if (p ~ /\// && (first in rank || first in isfree)) return p
  return ""
}
function include(file, line, text,    quoted, name, target, dir, t) {
  sub(/^[[:space:]]*#[[:space:]]*include[[:space:]]*/, "", text)
  quoted = substr(text, 1, 1) == "\""
  if (!quoted && substr(text, 1, 1) != "<") { print file > macros; return }
  name = substr(text, 2); sub(quoted ? "\".*" : ">.*", "", name)
  target = resolve(file, name, quoted)
  if (target == "" || target ~ /^\//) return
  dir = top(file); t = top(target)
  if (!allowed(dir, t)) {
    printf "%s:%s: %s must not include %s/ (a higher or separate layer)\n", file, line, dir, t; status = 1
  }
}
# Each include directive of a file, continuation lines joined, with its first line's number.
function includes(file,    text, more, start, n, joined) {
  more = 0; n = 0
  while ((getline text < file) > 0) {
    n++
    if (more) joined = joined text; else { joined = text; start = n }
    if (more = (joined ~ /\\$/)) { sub(/\\$/, "", joined); continue }
    if (joined ~ /^[[:space:]]*#[[:space:]]*include/) include(file, start, joined)
  }
  close(file)
}
# Each call of a CMake file on one line, comments dropped, joined up to its ')'.
function cmake_calls(file,    text, open, call, start, n) {
  open = 0; n = 0
  while ((getline text < file) > 0) {
    n++
    sub(/#.*/, "", text)
    if (open) { call = call " " text; if (index(text, ")")) { cmake_call(file, start, call); open = 0 }; continue }
    if (text ~ /[A-Za-z_]+[[:space:]]*\(/) {
      call = text; start = n
      if (index(text, ")")) cmake_call(file, start, call); else open = 1
    }
  }
  close(file)
}
function cmake_call(file, line, text,    cmd, args, nargs, a, i) {
  cmd = text; sub(/^[[:space:]]*/, "", cmd); sub(/[[:space:]]*\(.*/, "", cmd)
  args = text; sub(/^[^(]*\(/, "", args); sub(/\).*/, "", args)
  gsub(/[${}<>:,;"]/, " ", args)
  nargs = split(args, a, /[[:space:]]+/)
  if (cmd == "add_library" || cmd == "veldra_library") {
    for (i = 1; i <= nargs; i++) if (a[i] != "") { lib[a[i]] = top(file); break }
  }
  if (cmd == "veldra_library" || cmd == "target_link_libraries") calls[++ncalls] = file SUBSEP line SUBSEP args
}
BEGIN { layers_init(); read_pairs(links, reals, link); status = 0 }
FILENAME == ARGV[1] {
  exists[$0] = 1
  if ($0 ~ /\.(c|cc|cpp|cxx|h|hh|hpp|hxx|inc|ipp|tcc)$/ || $0 ~ /(^|\/)CMakeLists\.txt$/) {
    if ($0 ~ /\//) hascode[top($0)] = 1
  }
  if ($0 ~ /(^|\/)(CMakeLists\.txt|[^\/]*\.cmake)$/) cmake[$0] = 1
  next
}
top($0) in rank { includes($0) }
END {
  for (d in hascode) {
    if (!(d in rank) && !(d in isfree)) {
      printf "%s/: a top folder with code that has no place in the layer order (scripts/check_layers)\n", d
      status = 1
    }
  }
  # The libraries each library links, against the order: a call counts for the library it names,
  # wherever it is written.
  for (f in cmake) cmake_calls(f)
  for (c = 1; c <= ncalls; c++) {
    split(calls[c], parts, SUBSEP)
    nargs = split(parts[3], a, /[[:space:]]+/); dir = ""
    for (i = 1; i <= nargs; i++) {
      if (a[i] == "") continue
      if (dir == "") { dir = (a[i] in lib) ? lib[a[i]] : top(parts[1]); continue }  # the library itself
      if (!(dir in rank)) break
      if (!(a[i] in lib)) continue
      t = lib[a[i]]
      if (!allowed(dir, t)) {
        printf "%s:%s: %s must not link %s (%s/, a higher or separate layer)\n", parts[1], parts[2], dir, a[i], t
        status = 1
      }
    }
  }
  exit status
}
