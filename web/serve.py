#!/usr/bin/env python3
"""Serves the page (this folder) on the loopback address.

    python3 web/serve.py [--port 8000] [--bind 127.0.0.1]

Every reply carries the two headers that make the page cross-origin
isolated (a SharedArrayBuffer, and so the engine's threads, are allowed
only then) and the wasm type that streaming compilation wants. With
--port 0 a free port is taken; the first line printed names the address.
"""
import argparse
import functools
import http.server
import os
import sys


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        '.wasm': 'application/wasm',
        '.js': 'text/javascript',
        '.mjs': 'text/javascript',
    }

    def end_headers(self):
        self.send_header('Cross-Origin-Opener-Policy', 'same-origin')
        self.send_header('Cross-Origin-Embedder-Policy', 'require-corp')
        self.send_header('Cache-Control', 'no-cache')
        super().end_headers()

    def log_message(self, format, *args):
        if not self.server.quiet:
            super().log_message(format, *args)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument('--port', type=int, default=8000)
    ap.add_argument('--bind', default='127.0.0.1')
    ap.add_argument('--quiet', action='store_true', help='no line per request')
    args = ap.parse_args()
    root = os.path.dirname(os.path.abspath(__file__))
    server = http.server.ThreadingHTTPServer((args.bind, args.port), functools.partial(Handler, directory=root))
    server.quiet = args.quiet
    host, port = server.server_address[:2]
    print(f'serving {root} at http://{host}:{port}/', flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == '__main__':
    sys.exit(main())
