#!/usr/bin/env python3
"""Serves the built web page on this machine only (127.0.0.1).

    web/serve.py [--port 8000] [--site build/web/site]

Port 0 picks a free port. The first line printed is the page's address, so a test can read it.
Nothing is cached, so a rebuilt page is what the next load gets.
"""
import argparse
import functools
import http.server
import os
import sys


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".js": "text/javascript",
        ".data": "application/octet-stream",
    }

    def end_headers(self):
        self.send_header("Cache-Control", "no-store")
        super().end_headers()

    def log_message(self, format, *args):  # a test's output stays readable
        if os.environ.get("FROSTY_SERVE_LOG"):
            super().log_message(format, *args)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--port", type=int, default=8000)
    parser.add_argument("--site", default=os.path.join(here, "..", "build", "web", "site"))
    args = parser.parse_args()
    site = os.path.abspath(args.site)
    if not os.path.isfile(os.path.join(site, "index.html")):
        sys.exit(f"serve: no page in {site}; build it first: cmake --preset web && cmake --build --preset web")
    server = http.server.ThreadingHTTPServer(("127.0.0.1", args.port), functools.partial(Handler, directory=site))
    print(f"http://127.0.0.1:{server.server_address[1]}/", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
