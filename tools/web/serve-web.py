#!/usr/bin/env python3
"""Serves a folder of static files on the loopback address with the two
headers that make a page cross-origin isolated (Cross-Origin-Opener-Policy:
same-origin, Cross-Origin-Embedder-Policy: require-corp), so that its
worker may share memory and web/tovrik-worker.js runs the threaded engine.
A plain `python3 -m http.server` serves the same files without them, and
the worker then runs the single-threaded engine.

  tools/web/serve-web.py [DIR] [--port N] [--bind ADDRESS] [--quiet]

With --port 0 a free port is taken; the first line printed names the
address either way. Replies are marked not to be cached, so that a reload
takes a page just rebuilt.
"""
import argparse
import functools
import http.server


class IsolatingHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, ".wasm": "application/wasm",
                      ".js": "text/javascript"}

    def end_headers(self):
        self.send_header("Cross-Origin-Opener-Policy", "same-origin")
        self.send_header("Cross-Origin-Embedder-Policy", "require-corp")
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def log_message(self, format, *args):
        if not self.server.quiet:
            super().log_message(format, *args)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("dir", nargs="?", default="web")
    parser.add_argument("--port", type=int, default=8000)
    parser.add_argument("--bind", default="127.0.0.1")
    parser.add_argument("--quiet", action="store_true", help="no line per request")
    args = parser.parse_args()
    handler = functools.partial(IsolatingHandler, directory=args.dir)
    server = http.server.ThreadingHTTPServer((args.bind, args.port), handler)
    server.quiet = args.quiet
    host, port = server.server_address[:2]
    print("serving %s on http://%s:%d/ (cross-origin isolated)" % (args.dir, host, port), flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
