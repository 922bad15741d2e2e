"""Debian's nginx on loopback for the web delivery tests: started and
stopped by the test with its own configuration in a temporary folder,
serving a package folder at /pkg/web/ and redirecting /moved/<name> there
(302), so that a web install meets a real server's redirects, Range
handling and kept-alive connections. Its access log tells which files were
asked for, over which connection."""
import contextlib
import shutil
import socket
import subprocess
import time
from pathlib import Path

NGINX = shutil.which("nginx") or "/usr/sbin/nginx"

CONFIG = """\
daemon off;
master_process on;
worker_processes 1;
user root;
pid {work}/nginx.pid;
error_log {work}/error.log;
events {{ worker_connections 64; }}
http {{
    log_format requests '$connection $status $request_uri';
    access_log {work}/access.log requests;
    client_body_temp_path {work}/body;
    proxy_temp_path {work}/proxy;
    fastcgi_temp_path {work}/fastcgi;
    uwsgi_temp_path {work}/uwsgi;
    scgi_temp_path {work}/scgi;
    default_type application/octet-stream;
    keepalive_timeout 60s;
    server {{
        listen 127.0.0.1:{port};
        location /pkg/web/ {{ alias {files}/; }}
        location /moved/ {{ rewrite ^/moved/(.*)$ /pkg/web/$1 redirect; }}
    }}
}}
"""


def free_port() -> int:
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def _listening(port: int) -> bool:
    with socket.socket() as s:
        return s.connect_ex(("127.0.0.1", port)) == 0


@contextlib.contextmanager
def nginx(files: Path, work: Path):
    """Serves `files`; yields (port, a function returning the access log as
    (connection, status, uri) tuples)."""
    work.mkdir(parents=True, exist_ok=True)
    for attempt in range(5):
        port = free_port()
        conf = work / "nginx.conf"
        conf.write_text(CONFIG.format(work=work, port=port, files=files))
        proc = subprocess.Popen([NGINX, "-p", str(work), "-c", str(conf), "-e", str(work / "error.log")],
                                stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline and proc.poll() is None and not _listening(port):
            time.sleep(0.05)
        if proc.poll() is None and _listening(port):
            break
        proc.kill()
        proc.wait()
    else:
        raise RuntimeError("nginx did not start: " + (work / "error.log").read_text(errors="replace"))

    def requests():
        log = work / "access.log"
        if not log.exists():
            return []
        return [tuple(line.split(" ", 2)) for line in log.read_text().splitlines() if line]

    try:
        yield port, requests
    finally:
        proc.terminate()  # a fast shutdown of the master and its worker
        try:
            proc.wait(timeout=10)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()
