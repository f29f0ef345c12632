#!/usr/bin/env python3
"""Serves a static folder (the browser build's site) on 127.0.0.1 with the MIME types a browser
needs for WebAssembly, the manifest and the service worker.

usage: serve-web.py DIR [--port N] [--seconds S] [--port-file F]
Port 0 picks a free one. The server stops by itself after S seconds (default one hour) and
prints its address once it listens; --port-file also writes the port there for a test."""
import argparse
import functools
import http.server
import sys
import threading

TYPES = {
    ".wasm": "application/wasm",
    ".js": "text/javascript",
    ".mjs": "text/javascript",
    ".json": "application/json",
    ".webmanifest": "application/manifest+json",
    ".data": "application/octet-stream",
    ".png": "image/png",
    ".html": "text/html; charset=utf-8",
    ".txt": "text/plain; charset=utf-8",
}


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, **TYPES}

    def end_headers(self):
        # The service worker decides what is kept; the browser's own cache must not hide a new build.
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def log_message(self, *args):
        pass


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("dir")
    ap.add_argument("--port", type=int, default=0)
    ap.add_argument("--seconds", type=float, default=3600)
    ap.add_argument("--port-file")
    a = ap.parse_args()
    handler = functools.partial(Handler, directory=a.dir)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", a.port), handler)
    port = server.server_address[1]
    if a.port_file:
        with open(a.port_file, "w") as f:
            f.write(str(port))
    print(f"Quillmarch is served at http://127.0.0.1:{port}/ (for {a.seconds:.0f} s; Ctrl-C stops it)", flush=True)
    timer = threading.Timer(a.seconds, server.shutdown)
    timer.daemon = True
    timer.start()
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
