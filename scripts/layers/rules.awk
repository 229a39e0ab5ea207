# The layer order and its paths, shared by every pass of scripts/check_layers. A folder's rank is
# its height; folders on one rank stand apart. Call layers_init() in BEGIN.
function layers_init(    n, game, i, f) {
  rank["platform"] = 0; rank["core"] = 1; rank["jpeg"] = 2; rank["audio"] = 2; rank["graphics"] = 3
  rank["engine"] = 4
  n = split("base world social ui items client", game, " "); for (i = 1; i <= n; i++) rank[game[i]] = 4 + i
  rank["updater"] = 5; rank["programs"] = 11
  # Free folders may use every layer, and no layer uses them; docs and scripts hold no code.
  n = split("tools tests bench fuzz cmake", f, " "); for (i = 1; i <= n; i++) isfree[f[i]] = 1
}

# A path without "." and "x/.." steps; "" when it climbs above the root.
function normal(p,    n, parts, out, i, k) {
  n = split(p, parts, "/"); k = 0
  for (i = 1; i <= n; i++) {
    if (parts[i] == "" || parts[i] == ".") continue
    if (parts[i] == "..") { if (k == 0) return ""; k--; continue }
    out[++k] = parts[i]
  }
  p = ""
  for (i = 1; i <= k; i++) p = p (i > 1 ? "/" : "") out[i]
  return p
}
function top(p) { sub(/\/.*/, "", p); return p }
function dirname(p) { if (p !~ /\//) return ""; sub(/\/[^\/]*$/, "", p); return p }

# Whether code of folder `dir` may use folder `target`. A folder outside the order and the free
# folders (a build tree, a system header) is nobody's layer.
function allowed(dir, target,    own, theirs) {
  if (target == dir) return 1
  if (target in isfree) return 0
  if (!(target in rank)) return 1
  own = rank[dir]; theirs = rank[target]
  if (theirs > own) return 0
  # Beside each other on one level: the codecs stay apart, and the updater stays off the game.
  if (theirs == own && own == 2) return 0
  if (dir == "updater" && theirs >= 4) return 0
  if (target == "updater" && dir != "programs") return 0
  return 1
}

# map[each line of file a] = the same line of file b (a list and what a tool made of each line).
function read_pairs(a, b, map,    x, y) {
  while ((getline x < a) > 0 && (getline y < b) > 0) map[x] = y
  close(a); close(b)
}
