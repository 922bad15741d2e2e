#!/usr/bin/python3
"""Loopback HTTP server with canned answers for the download tests.

Serves only 127.0.0.1 on an ephemeral port, stops by itself after --lifetime
seconds, and records per test id what the client sent (Range headers, user
names), so tests can check the requests as well as the bytes.

  http_server.py --state-dir D [--lifetime S] [--files DIR] [--tls]
      serve in the foreground; writes D/port once listening
  http_server.py --start --state-dir D ...   start detached, print the port
  http_server.py --stop --state-dir D        stop a detached server

Routes (query parameters are optional):
  /data/<size>?id=X&cut=a,b&norange=1&stall=OFFSET&stall_ms=MS&stall_once=1
      a body of <size> bytes whose 32-bit little-endian word j is j; honours
      "Range: bytes=N-" with 206 unless norange; each cut offset closes the
      connection once when the body reaches it; stall pauses before OFFSET.
      The faults below apply too.
  /status/<code>        an empty answer with that status
  /auth?id=X&user=U&password=P   401 with a Basic challenge until the
      Authorization header carries that user (any user with any_user=1)
      and password
  /file/<name>          a file of --files, with Range support
  /pkg/<id>/<name>      the same file, recorded for id as "get: <name>" (a
      package folder on the web, whose file names the client appends)
  /fault/<id>/<name>?F  the faults F (below) for /pkg/<id>/<name> from now on
      (no query: none); parameters of a request itself take precedence
  /log/<id>             the lines recorded for id ("range: ..." / "user: ...")
  /stats                "connections: N" (all connections so far)

Faults of /data and /pkg answers (query parameters):
  loop=1          302 to the very same URL, for ever
  redirect=N      302 to the same URL with redirect=N-1; N=0 is the answer
  headcut=N       only the first N bytes of the header block, then the
                  connection closes; headcut_times=K for the first K
                  requests of the id only
  short=N         Content-Length N bytes short of the body, which is sent
                  whole before the connection closes
  drip=B:MS       the body in pieces of B bytes, one every MS milliseconds
"""
import argparse
import array
import base64
import os
import signal
import socket
import ssl
import subprocess
import sys
import threading
import time
import urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

LAST_MODIFIED = "Wed, 21 Oct 2015 07:28:00 GMT"
CHUNK = 256 * 1024

_lock = threading.Lock()
_logs = {}          # id -> recorded lines
_cuts_done = {}     # id -> set of cut offsets already used
_stalls_done = set()
_connections = [0]
_cache = {}
_faults = {}        # (id, name) -> query parameters of /pkg faults
_headcuts = {}      # id -> header cuts done


def pattern(start, end):
    """Bytes [start, end) of the pattern: word j (little-endian) is j."""
    first, last = start // 4, (end + 3) // 4
    words = array.array("I", range(first, last))
    if sys.byteorder != "little":
        words.byteswap()
    data = words.tobytes()
    return data[start - first * 4:end - first * 4]


def pattern_body(size):
    if size > 32 * 1024 * 1024:
        return None
    with _lock:
        body = _cache.get(size)
    if body is None:
        body = pattern(0, size)
        with _lock:
            _cache[size] = body
    return body


def record(test_id, line):
    if test_id:
        with _lock:
            _logs.setdefault(test_id, []).append(line)


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    files_dir = None

    def setup(self):
        super().setup()
        with _lock:
            _connections[0] += 1

    def log_message(self, fmt, *args):
        pass

    def do_GET(self):
        url = urllib.parse.urlsplit(self.path)
        query = dict(urllib.parse.parse_qsl(url.query))
        parts = [urllib.parse.unquote(p) for p in url.path.split("/") if p]
        try:
            if parts[:1] == ["data"] and len(parts) == 2:
                self.serve_data(int(parts[1]), query)
            elif parts[:1] == ["status"] and len(parts) == 2:
                self.send_simple(int(parts[1]), b"")
            elif parts == ["auth"]:
                self.serve_auth(query.get("user", ""), query.get("password", ""), query)
            elif parts[:1] == ["file"] and len(parts) == 2 and self.files_dir:
                self.serve_file(parts[1], query)
            elif parts[:1] == ["pkg"] and len(parts) == 3 and self.files_dir:
                record(parts[1], "get: " + parts[2])
                with _lock:
                    faults = dict(_faults.get((parts[1], parts[2]), {}))
                faults.update(query)
                faults["cut_key"] = parts[1] + "/" + parts[2]
                self.serve_file(parts[2], faults)
            elif parts[:1] == ["fault"] and len(parts) == 3:
                with _lock:
                    _faults[(parts[1], parts[2])] = query
                self.send_simple(200, b"")
            elif parts[:1] == ["log"] and len(parts) == 2:
                with _lock:
                    lines = list(_logs.get(parts[1], []))
                self.send_simple(200, "".join(l + "\n" for l in lines).encode())
            elif parts == ["stats"]:
                with _lock:
                    count = _connections[0]
                self.send_simple(200, f"connections: {count}\n".encode())
            else:
                self.send_simple(404, b"not found\n")
        except (BrokenPipeError, ConnectionResetError, socket.timeout):
            self.close_connection = True

    def send_simple(self, code, body, headers=()):
        self.send_response(code)
        for name, value in headers:
            self.send_header(name, value)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def requested_start(self, size, honour):
        """(status, start) for the Range header, or (416, None)."""
        value = self.headers.get("Range")
        if not value or not honour:
            return 200, 0
        ranges = value.strip()
        if not ranges.startswith("bytes=") or "," in ranges:
            return 200, 0
        first = ranges[6:].split("-", 1)[0]
        if not first.isdigit():
            return 200, 0
        start = int(first)
        return (416, None) if start >= size else (206, start)

    def send_body_headers(self, status, start, size, query):
        """The answer's headers, Content-Length last; False when a header
        cut closed the connection."""
        length = size - start - int(query.get("short", 0))
        self.send_response(status)
        self.send_header("Last-Modified", LAST_MODIFIED)
        self.send_header("Accept-Ranges", "bytes")
        if status == 206:
            self.send_header("Content-Range", f"bytes {start}-{size - 1}/{size}")
        self.send_header("Content-Length", str(max(length, 0)))
        if "short" in query:
            self.send_header("Connection", "close")
        return self.end_headers_or_cut(query)

    def end_headers_or_cut(self, query):
        if "headcut" not in query or not self.take_headcut(query):
            self.end_headers()
            return True
        self._headers_buffer.append(b"\r\n")
        block = b"".join(self._headers_buffer)[:int(query["headcut"])]
        self._headers_buffer = []
        self.wfile.write(block)
        self.wfile.flush()
        self.close_connection = True
        self.connection.shutdown(socket.SHUT_RDWR)
        return False

    @staticmethod
    def take_headcut(query):
        times = query.get("headcut_times")
        if times is None:
            return True
        key = query.get("cut_key", query.get("id"))
        with _lock:
            done = _headcuts.get(key, 0)
            _headcuts[key] = done + 1
        return done < int(times)

    def redirected(self, query):
        """Answers a loop or redirect fault with a 302; True when it did."""
        url = urllib.parse.urlsplit(self.path)
        if query.get("loop"):
            location = self.path
        elif int(query.get("redirect", 0)) > 0:
            params = dict(urllib.parse.parse_qsl(url.query))
            params["redirect"] = str(int(query["redirect"]) - 1)
            location = url.path + "?" + urllib.parse.urlencode(params)
        else:
            return False
        self.send_simple(302, b"", [("Location", location)])
        return True

    def write_body(self, data, query):
        """Writes data, paced when the answer drips."""
        if "drip" not in query:
            self.wfile.write(data)
            return
        piece, ms = (int(v) for v in query["drip"].split(":"))
        for at in range(0, len(data), piece):
            self.wfile.write(data[at:at + piece])
            self.wfile.flush()
            time.sleep(ms / 1000.0)

    def finish_short(self, query):
        # The surplus of a short Content-Length must not be read as the next
        # answer on a kept connection.
        if "short" in query:
            self.wfile.flush()
            self.close_connection = True
            self.connection.shutdown(socket.SHUT_RDWR)

    def serve_data(self, size, query):
        test_id = query.get("id")
        record(test_id, "range: " + self.headers.get("Range", "-"))
        if self.redirected(query):
            return
        status, start = self.requested_start(size, not query.get("norange"))
        if status == 416:
            self.send_simple(416, b"", [("Content-Range", f"bytes */{size}")])
            return
        if not self.send_body_headers(status, start, size, query):
            return
        end = size
        cuts = sorted(int(c) for c in query.get("cut", "").split(",") if c)
        with _lock:
            done = _cuts_done.setdefault(test_id, set())
            cut = next((c for c in cuts if start < c < size and c not in done), None)
            if cut is not None:
                done.add(cut)
                end = cut
        stall = int(query["stall"]) if "stall" in query else None
        if stall is not None and query.get("stall_once"):
            with _lock:
                if test_id in _stalls_done:
                    stall = None
                else:
                    _stalls_done.add(test_id)
        body = pattern_body(size)
        pos = start
        while pos < end:
            if stall is not None and pos == stall:
                self.wfile.flush()
                time.sleep(int(query.get("stall_ms", "2000")) / 1000.0)
                stall = None
            limit = min(end, stall) if stall is not None and pos < stall else end
            piece_end = min(limit, pos + CHUNK)
            data = body[pos:piece_end] if body is not None else pattern(pos, piece_end)
            self.write_body(data, query)
            pos = piece_end
        self.finish_short(query)
        if end < size and "short" not in query:
            self.wfile.flush()
            self.close_connection = True
            self.connection.shutdown(socket.SHUT_RDWR)

    def serve_auth(self, user, password, query):
        test_id = query.get("id")
        given = self.headers.get("Authorization", "")
        if given.startswith("Basic "):
            try:
                name, _, secret = base64.b64decode(given[6:]).decode("utf-8").partition(":")
            except ValueError:
                name, secret = "", ""
            record(test_id, "user: " + name)
            if (name == user or query.get("any_user")) and secret == password:
                self.send_simple(200, b"welcome\n")
                return
        self.send_simple(401, b"", [("WWW-Authenticate", 'Basic realm="larkspan-test"')])

    def serve_file(self, name, query):
        path = os.path.join(self.files_dir, os.path.basename(name))
        if not os.path.isfile(path):
            self.send_simple(404, b"")
            return
        size = os.path.getsize(path)
        record(query.get("id"), "range: " + self.headers.get("Range", "-"))
        if self.redirected(query):
            return
        status, start = self.requested_start(size, True)
        if status == 416:
            self.send_simple(416, b"", [("Content-Range", f"bytes */{size}")])
            return
        if not self.send_body_headers(status, start, size, query):
            return
        with open(path, "rb") as f:
            f.seek(start)
            while True:
                data = f.read(1024 * 1024)
                if not data:
                    break
                self.write_body(data, query)
        self.finish_short(query)


class Server(ThreadingHTTPServer):
    daemon_threads = True
    allow_reuse_address = True


def serve(args):
    Handler.files_dir = args.files
    server = Server(("127.0.0.1", 0), Handler)
    if args.tls:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(args.tls_cert, args.tls_key)
        server.socket = context.wrap_socket(server.socket, server_side=True)
    os.makedirs(args.state_dir, exist_ok=True)
    port_file = os.path.join(args.state_dir, "port")
    with open(port_file + ".tmp", "w") as f:
        f.write(str(server.server_address[1]))
    os.replace(port_file + ".tmp", port_file)
    timer = threading.Timer(args.lifetime, server.shutdown)
    timer.daemon = True
    timer.start()
    try:
        server.serve_forever(poll_interval=0.2)
    finally:
        server.server_close()
        try:
            os.remove(port_file)
        except OSError:
            pass


def make_certificate(args):
    """A self-signed certificate that no system trusts, made once per state folder."""
    args.tls_cert = args.tls_cert or os.path.join(args.state_dir, "cert.pem")
    args.tls_key = args.tls_key or os.path.join(args.state_dir, "key.pem")
    if not os.path.exists(args.tls_cert):
        subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2",
                        "-subj", "/CN=127.0.0.1", "-keyout", args.tls_key, "-out", args.tls_cert],
                       check=True, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)


def start_detached(args):
    os.makedirs(args.state_dir, exist_ok=True)
    stop(args)
    port_file = os.path.join(args.state_dir, "port")
    command = [sys.executable, os.path.abspath(__file__), "--state-dir", args.state_dir,
               "--lifetime", str(args.lifetime)]
    if args.files:
        command += ["--files", args.files]
    if args.tls:
        make_certificate(args)
        command += ["--tls", "--tls-cert", args.tls_cert, "--tls-key", args.tls_key]
    # Detached from the caller's pipes: ctest waits for every inherited pipe.
    with open(os.path.join(args.state_dir, "server.log"), "ab") as log:
        child = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=log, stderr=log,
                                 start_new_session=True, close_fds=True)
    with open(os.path.join(args.state_dir, "pid"), "w") as f:
        f.write(str(child.pid))
    deadline = time.time() + 15
    while time.time() < deadline:
        if os.path.exists(port_file):
            with open(port_file) as f:
                print(f.read().strip())
            return 0
        if child.poll() is not None:
            break
        time.sleep(0.05)
    print("http_server: did not start", file=sys.stderr)
    return 1


def stop(args):
    pid_file = os.path.join(args.state_dir, "pid")
    try:
        with open(pid_file) as f:
            pid = int(f.read().strip())
        os.kill(pid, signal.SIGTERM)
    except (OSError, ValueError):
        pass
    for name in ("pid", "port"):
        try:
            os.remove(os.path.join(args.state_dir, name))
        except OSError:
            pass
    return 0


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--state-dir", required=True)
    parser.add_argument("--lifetime", type=float, default=600)
    parser.add_argument("--files")
    parser.add_argument("--tls", action="store_true")
    parser.add_argument("--tls-cert")
    parser.add_argument("--tls-key")
    parser.add_argument("--start", action="store_true")
    parser.add_argument("--stop", action="store_true")
    args = parser.parse_args()
    args.state_dir = os.path.abspath(args.state_dir)
    if args.stop:
        return stop(args)
    if args.start:
        return start_detached(args)
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))
    serve(args)
    return 0


if __name__ == "__main__":
    sys.exit(main())
