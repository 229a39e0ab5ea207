# Sourced by scripts/play and the updater's end-to-end scripts: Debian's nginx on 127.0.0.1
# serving a folder as the publisher's web site, started in the foreground with its configuration,
# logs and temporary folders in a work folder of its own, and stopped by its process id.
#   start_web_site SITE WORK   sets web_port (a free high port) and web_pid; 1 when it did not start
#   stop_web_site              stops it and waits for it (one already gone is no error)
#   site_registry GAME         points the updater in that game folder at the site (registry.ini)
# The access log (WORK/access.log) gives each request as "METHOD PATH STATUS RANGE".
web_pid=
web_port=
start_web_site() {
  local site=$1 work=$2 nginx=/usr/sbin/nginx
  [ -x "$nginx" ] || { echo "nginx is missing (Debian package nginx-light)"; return 1; }
  mkdir -p "$site" "$work"
  for _ in 1 2 3 4 5; do
    web_port=$(( 20000 + RANDOM % 40000 ))
    cat > "$work/nginx.conf" <<EOF
daemon off;
master_process off;
worker_processes 1;
pid $work/nginx.pid;
error_log stderr;
events { worker_connections 64; }
http {
  log_format ranges '\$request_method \$uri \$status \$http_range';
  access_log $work/access.log ranges;
  client_body_temp_path $work/body;
  proxy_temp_path $work/proxy;
  fastcgi_temp_path $work/fastcgi;
  uwsgi_temp_path $work/uwsgi;
  scgi_temp_path $work/scgi;
  default_type application/octet-stream;
  server {
    listen 127.0.0.1:$web_port;
    root $site;
  }
}
EOF
    rm -f "$work/nginx.pid"
    "$nginx" -e stderr -p "$work" -c "$work/nginx.conf" > "$work/nginx.log" 2>&1 &
    web_pid=$!
    # nginx writes its pid file once it holds the port. A connect alone is no sign: on a port
    # already taken it reaches the other server while this one still retries its bind.
    for _ in $(seq 400); do
      [ "$(cat "$work/nginx.pid" 2>/dev/null)" = "$web_pid" ] && return 0
      kill -0 "$web_pid" 2>/dev/null || break
      sleep 0.05
    done
    kill "$web_pid" 2>/dev/null
    wait "$web_pid" 2>/dev/null
    web_pid=
  done
  echo "nginx did not start:"
  cat "$work/nginx.log"
  return 1
}
stop_web_site() {
  [ -n "$web_pid" ] || return 0
  # One that already ended (or was ended from outside) is no error: a caller under set -e, in
  # its clean-up, goes on to stop the rest.
  kill "$web_pid" 2>/dev/null || true
  wait "$web_pid" 2>/dev/null || true
  web_pid=
}
site_registry() {
  printf '[HKLM\\Software\\Veldra\\Launcher]\r\nPublisher=http://127.0.0.1:%s\r\n' "$web_port" >> "$1/registry.ini"
}
