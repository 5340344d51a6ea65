#!/usr/bin/python3
"""A hostile HTTP server for the tests of the program's network clients, on 127.0.0.1 only.

Usage: hostile_http.py FOLDER [PATH]. The port goes to FOLDER/port. What it answers depends on the
path alone (any query is ignored); with PATH, every path not listed here is answered as PATH is (for
a client whose path is fixed):
  /ok              a short answer
  /huge            an endless answer without a length
  /announced       a length of 10 GB, then a trickle
  /trickle         a byte every tenth of a second, without end
  /malformed       a status line and headers that are not HTTP
  /redirect        a redirection to /huge
  /loop            a redirection to itself
  /cddb-matches    a CDDB list of 200,000 inexact matches, then its end
  /cddb-endless    a CDDB list of matches without end
  /cddb-entry      a CDDB entry with a 100,000-character artist, the year 99999999999999 and 1 MB
                   of extended data
"""
import http.server
import os
import sys
import time

folder = sys.argv[1]
default_path = sys.argv[2] if len(sys.argv) > 2 else None


def cddb_entry():
    lines = ["210 misc 0501a202 CD database entry follows (until terminating `.')",
             "# xmcd", "#", "# Track frame offsets:", "#   150", "#   15750", "#",
             "# Disc length: 420 seconds", "#", "# Revision: 1", "#",
             "DISCID=0501a202",
             "DTITLE=" + "A" * 100000 + " / Album",
             "DYEAR=99999999999999",
             "DGENRE=Rock", "TTITLE0=One", "TTITLE1=Two", "EXTT0=", "EXTT1=", "PLAYORDER="]
    lines += ["EXTD=" + "x" * 250 for _ in range(4200)]
    lines += ["."]
    return ("\r\n".join(lines) + "\r\n").encode()


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def head(self, status=200, length=None, extra=()):
        self.send_response(status)
        self.send_header("Content-Type", "text/plain; charset=UTF-8")
        if length is not None:
            self.send_header("Content-Length", str(length))
        else:
            self.send_header("Connection", "close")
        for name, value in extra:
            self.send_header(name, value)
        self.end_headers()

    def endless(self, first, line):
        self.wfile.write(first)
        block = line * max(1, 65536 // len(line))
        while True:
            self.wfile.write(block)

    def do_GET(self):
        path = self.path.split("?", 1)[0]
        known = ("/ok", "/huge", "/announced", "/trickle", "/malformed", "/redirect", "/loop", "/cddb-matches",
                 "/cddb-endless", "/cddb-entry")
        if default_path and path not in known:
            path = default_path
        try:
            if path == "/ok":
                body = b"hello\r\n"
                self.head(length=len(body))
                self.wfile.write(body)
            elif path == "/huge":
                self.head()
                self.endless(b"", b"x" * 1024)
            elif path == "/announced":
                self.head(length=10 << 30)
                while True:
                    self.wfile.write(b"y")
                    self.wfile.flush()
                    time.sleep(0.1)
            elif path == "/trickle":
                self.head()
                while True:
                    self.wfile.write(b"z")
                    self.wfile.flush()
                    time.sleep(0.1)
            elif path == "/malformed":
                self.wfile.write(b"HTTP/1.1 two hundred\r\n\x00\x01\x02: \xff\xfe\r\nContent-Length: -5\r\n\r\n" + b"\xff" * 4096)
                self.close_connection = True
            elif path in ("/redirect", "/loop"):
                target = "/huge" if path == "/redirect" else "/loop"
                self.head(302, 0, [("Location", target)])
            elif path == "/cddb-matches":
                line = b"misc 05000000 Artist / Album\r\n"
                body = b"211 Found inexact matches, list follows (until terminating `.')\r\n" + line * 200000 + b".\r\n"
                self.head(length=len(body))
                self.wfile.write(body)
            elif path == "/cddb-endless":
                self.head()
                self.endless(b"211 Found inexact matches, list follows (until terminating `.')\r\n",
                             b"misc 05000000 Artist / Album\r\n")
            elif path == "/cddb-entry":
                body = cddb_entry()
                self.head(length=len(body))
                self.wfile.write(body)
            else:
                self.head(404, 0)
        except (BrokenPipeError, ConnectionResetError):
            pass

    def do_POST(self):
        # A form's fields are read first, as a server does before it answers.
        length = int(self.headers.get("Content-Length") or 0)
        if 0 < length <= 1 << 20:
            self.rfile.read(length)
        self.do_GET()


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
server.daemon_threads = True
with open(os.path.join(folder, "port.tmp"), "w") as f:
    f.write(str(server.server_address[1]))
os.rename(os.path.join(folder, "port.tmp"), os.path.join(folder, "port"))
server.serve_forever()
