#!/usr/bin/env python3
"""Assembles the browser build's static folder: the page, the program (.js, .wasm, packed .data),
the configuration documents the page fetches from config/, the web-app manifest with its icons,
and a service worker that keeps every file of this build for offline starts.

usage: make-site.py BIN_DIR SHELL_DIR CONFIG_DIR ICON_DIR OUT_DIR

The service worker's cache is named after a hash of the files it keeps, so a new deployment is
a new worker: the browser installs it beside the old one, and it takes over and reloads the
page once ready."""
import hashlib
import json
import pathlib
import shutil
import sys

bin_dir, shell_dir, config_dir, icon_dir, out = map(pathlib.Path, sys.argv[1:6])
out.mkdir(parents=True, exist_ok=True)
(out / "config").mkdir(exist_ok=True)
(out / "icons").mkdir(exist_ok=True)

files = []
for name in ("quillmarch-web.js", "quillmarch-web.wasm", "quillmarch-web.data"):
    shutil.copyfile(bin_dir / name, out / name)
    files.append(name)
shutil.copyfile(shell_dir / "index.html", out / "index.html")
files.append("index.html")
for doc in sorted(config_dir.iterdir()):
    if doc.is_file():
        shutil.copyfile(doc, out / "config" / doc.name)
        files.append(f"config/{doc.name}")
icons = []
for icon in sorted(icon_dir.glob("icon-*.png")):
    shutil.copyfile(icon, out / "icons" / icon.name)
    files.append(f"icons/{icon.name}")
    size = icon.stem.split("-")[1]
    icons.append({"src": f"icons/{icon.name}", "sizes": f"{size}x{size}", "type": "image/png",
                  "purpose": "any maskable" if icon.stem.endswith("maskable") else "any"})

manifest = {
    "name": "Quillmarch",
    "short_name": "Quillmarch",
    "description": "Drag the hero onto the floors of enemy towers.",
    "start_url": "./",
    "scope": "./",
    "display": "fullscreen",
    "display_override": ["fullscreen", "standalone"],
    "orientation": "portrait",
    "background_color": "#1b2a4a",
    "theme_color": "#1b2a4a",
    "icons": icons,
}
(out / "manifest.webmanifest").write_text(json.dumps(manifest, indent=2) + "\n")
files.append("manifest.webmanifest")

digest = hashlib.sha256()
for name in files:
    digest.update(name.encode())
    digest.update((out / name).read_bytes())
version = digest.hexdigest()[:16]
worker = (shell_dir / "sw.js").read_text()
worker = worker.replace("__VERSION__", version).replace("__FILES__", json.dumps(["./"] + files))
(out / "sw.js").write_text(worker)
(out / "version.txt").write_text(version + "\n")
print(f"site: {len(files)} files, build {version}")
