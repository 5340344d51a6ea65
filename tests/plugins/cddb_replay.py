#!/usr/bin/python3
"""A CDDB server for the tests: serves /~cddb/cddb.cgi on 127.0.0.1 from recorded replies.

Usage: cddb_replay.py FOLDER. The port goes to FOLDER/port, each request's path is appended to
FOLDER/requests. A "cddb query" is answered with FOLDER/query.txt and a "cddb read" with
FOLDER/read.txt (as bytes); a file <name>.status holds another HTTP status, <name>.hang makes the
server never answer."""
import http.server
import os
import sys
import threading
import time
import urllib.parse

folder = sys.argv[1]


class Handler(http.server.BaseHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def do_GET(self):
        with open(os.path.join(folder, "requests"), "a") as log:
            log.write(self.path + "\n")
        url = urllib.parse.urlsplit(self.path)
        cmd = urllib.parse.parse_qs(url.query).get("cmd", [""])[0]
        name = "query" if cmd.startswith("cddb query") else "read" if cmd.startswith("cddb read") else "other"
        if url.path != "/~cddb/cddb.cgi":
            name = "other"
        base = os.path.join(folder, name)
        if os.path.exists(base + ".hang"):
            time.sleep(3600)
            return
        status = 200
        if os.path.exists(base + ".status"):
            status = int(open(base + ".status").read().strip())
        body = open(base + ".txt", "rb").read() if os.path.exists(base + ".txt") else b"500 Command syntax error\r\n"
        self.send_response(status)
        self.send_header("Content-Type", "text/plain; charset=UTF-8")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
server.daemon_threads = True
with open(os.path.join(folder, "port.tmp"), "w") as f:
    f.write(str(server.server_address[1]))
os.rename(os.path.join(folder, "port.tmp"), os.path.join(folder, "port"))
server.serve_forever()
