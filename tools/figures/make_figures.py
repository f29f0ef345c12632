#!/usr/bin/env python3
"""Writes every figure of the game into assets/figures/ (run from anywhere):

    python3 tools/figures/make_figures.py [output directory]

The documents are committed; run this again after changing a figure and commit both.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import enemies  # noqa: E402
import hero  # noqa: E402
import props  # noqa: E402


def main():
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "assets", "figures")
    os.makedirs(out, exist_ok=True)
    figures = hero.all_figures() + enemies.all_figures() + props.all_figures()
    for f in figures:
        f.write(out)
    print(f"{len(figures)} figures written to {out}")


if __name__ == "__main__":
    main()
