#!/usr/bin/env python3
"""Serves the built web page on this machine only (127.0.0.1), as a real site would.

    web/serve.py [--port 8000] [--site build/web/site]

Port 0 picks a free port. The first line printed is the page's address, so a test can read it.

Each file goes out as the brotli or gzip copy beside it (web/make_site.py writes them) when the browser
accepts that, with its own type. Files with a content hash in their name never change, so browsers may
keep them for a year without asking; the page, the manifest and the service worker are asked about on
every visit (no-cache), so a new build is seen at the next start.
"""
import argparse
import email.utils
import functools
import http.server
import os
import re
import sys

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".css": "text/css; charset=utf-8",
    ".json": "application/json",
    ".webmanifest": "application/manifest+json",
    ".wasm": "application/wasm",
    ".data": "application/octet-stream",
    ".png": "image/png",
    ".svg": "image/svg+xml",
}
# name.0123456789ab.ext, as web/make_site.py names what it hashes
HASHED = re.compile(r"\.[0-9a-f]{12}\.[a-z]+$")
ENCODINGS = (("br", ".br"), ("gzip", ".gz"))


class Handler(http.server.SimpleHTTPRequestHandler):
    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            if not self.path.split("?", 1)[0].endswith("/"):
                return super().send_head()  # the redirect to the folder's address
            path = os.path.join(path, "index.html")
        name = os.path.basename(path)
        if not os.path.isfile(path) or name.endswith((".br", ".gz")):
            self.send_error(404, "Not here")
            return None
        accepted = {part.split(";")[0].strip() for part in self.headers.get("Accept-Encoding", "").split(",")}
        encoding, sent = None, path
        for coding, suffix in ENCODINGS:
            if coding in accepted and os.path.isfile(path + suffix):
                encoding, sent = coding, path + suffix
                break
        stat = os.stat(sent)
        modified = email.utils.formatdate(stat.st_mtime, usegmt=True)
        etag = f'"{stat.st_size:x}-{int(stat.st_mtime):x}{"-" + encoding if encoding else ""}"'
        if self.headers.get("If-None-Match") == etag:
            self.send_response(304)
            self.send_common(name, etag, modified, encoding)
            self.end_headers()
            return None
        f = open(sent, "rb")  # do_GET copies it out and closes it
        self.send_response(200)
        self.send_header("Content-Type", TYPES.get(os.path.splitext(name)[1], "application/octet-stream"))
        self.send_header("Content-Length", str(stat.st_size))
        self.send_common(name, etag, modified, encoding)
        self.end_headers()
        return f

    def send_common(self, name, etag, modified, encoding):
        self.send_header("Cache-Control", "public, max-age=31536000, immutable" if HASHED.search(name) else "no-cache")
        self.send_header("ETag", etag)
        self.send_header("Last-Modified", modified)
        self.send_header("Vary", "Accept-Encoding")
        if encoding:
            self.send_header("Content-Encoding", encoding)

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
    http.server.ThreadingHTTPServer.allow_reuse_address = True  # a test restarts it on the same port
    server = http.server.ThreadingHTTPServer(("127.0.0.1", args.port), functools.partial(Handler, directory=site))
    print(f"http://127.0.0.1:{server.server_address[1]}/", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
