#!/usr/bin/env python3
"""HTTPS server for the promotion tests: serves a folder on 127.0.0.1 plus a few hostile routes.

Usage: https_test_server.py CERT KEY ROOT. Prints "PORT <n>" once it listens.
"""
import http.server
import os
import ssl
import sys
import time

CERT, KEY, ROOT = sys.argv[1:4]


class Handler(http.server.SimpleHTTPRequestHandler):
    def __init__(self, *args, **kwargs):
        super().__init__(*args, directory=ROOT, **kwargs)

    def log_message(self, *args):
        pass

    def send_body(self, status, body, kind="text/html", extra=()):
        self.send_response(status)
        self.send_header("Content-Type", kind)
        self.send_header("Content-Length", str(len(body)))
        for k, v in extra:
            self.send_header(k, v)
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        port = self.server.server_address[1]
        with open(os.path.join(ROOT, "requests.log"), "a") as log:
            log.write(self.path + "\n")
        if self.path.startswith("/missing"):
            return self.send_body(404, b"<html><body>Not here</body></html>")
        if self.path == "/stall":
            time.sleep(60)  # accepts, then never answers
            return None
        if self.path == "/huge.png":
            return self.send_body(200, b"\x89PNG\r\n\x1a\n" + b"\0" * (3 << 20), "image/png")
        if self.path == "/to-http.png":
            return self.send_body(302, b"", extra=[("Location", f"http://127.0.0.1:{port}/icons/com.good.one.png")])
        if self.path == "/to-file.png":
            return self.send_body(302, b"", extra=[("Location", "file:///etc/passwd")])
        return super().do_GET()


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
server.daemon_threads = True
context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain(CERT, KEY)
server.socket = context.wrap_socket(server.socket, server_side=True)
print("PORT", server.server_address[1], flush=True)
server.serve_forever()
