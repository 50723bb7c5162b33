#!/usr/bin/env python3
"""Turns a `tmux capture-pane -p -e` capture into an HTML page that shows the
pane's characters in their colours, one cell a character."""
import html
import re
import sys

BASE16 = [(0, 0, 0), (205, 0, 0), (0, 205, 0), (205, 205, 0), (0, 0, 238), (205, 0, 205), (0, 205, 205), (229, 229, 229),
          (127, 127, 127), (255, 0, 0), (0, 255, 0), (255, 255, 0), (92, 92, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255)]
LEVELS = [0, 95, 135, 175, 215, 255]


def rgb(index):
    if index < 16:
        return BASE16[index]
    if index < 232:
        i = index - 16
        return (LEVELS[i // 36], LEVELS[i // 6 % 6], LEVELS[i % 6])
    grey = 8 + 10 * (index - 232)
    return (grey, grey, grey)


def css(index, default):
    r, g, b = rgb(index) if index is not None else default
    return f"#{r:02x}{g:02x}{b:02x}"


def apply_sgr(params, pen):
    values = [int(p) if p else 0 for p in re.split("[;:]", params)] if params else [0]
    i = 0
    while i < len(values):
        v = values[i]
        if v == 0:
            pen.update(fg=None, bg=None, reverse=False)
        elif v == 7:
            pen["reverse"] = True
        elif v == 27:
            pen["reverse"] = False
        elif 30 <= v <= 37:
            pen["fg"] = v - 30
        elif 90 <= v <= 97:
            pen["fg"] = v - 90 + 8
        elif 40 <= v <= 47:
            pen["bg"] = v - 40
        elif 100 <= v <= 107:
            pen["bg"] = v - 100 + 8
        elif v == 39:
            pen["fg"] = None
        elif v == 49:
            pen["bg"] = None
        elif v in (38, 48) and i + 2 < len(values) and values[i + 1] == 5:
            pen["fg" if v == 38 else "bg"] = values[i + 2]
            i += 2
        i += 1


def main():
    text = open(sys.argv[1], encoding="utf-8").read()
    width, height = int(sys.argv[2]), int(sys.argv[3])
    pen = {"fg": None, "bg": None, "reverse": False}
    rows = []
    for line in text.split("\n")[:height]:
        cells = []
        for token in re.findall(r"\x1b\[[0-9;:]*[A-Za-z]|.", line):
            if token.startswith("\x1b["):
                if token.endswith("m"):
                    apply_sgr(token[2:-1], pen)
                continue
            fg, bg = css(pen["fg"], (229, 229, 229)), css(pen["bg"], (0, 0, 0))
            if pen["reverse"]:
                fg, bg = bg, fg
            cells.append((token, fg, bg))
        cells += [(" ", "#e5e5e5", "#000000")] * (width - len(cells))
        rows.append(cells[:width])
    out = ['<!DOCTYPE html><html><head><meta charset="utf-8"><style>',
           "body{margin:0;background:#000}pre{margin:0;font-family:'DejaVu Sans Mono',monospace;font-size:16px;line-height:1.165}",
           "</style></head><body><pre>"]
    for cells in rows:
        line = ""
        for ch, fg, bg in cells:
            line += f'<span style="color:{fg};background:{bg}">{html.escape(ch)}</span>'
        out.append(line)
    out.append("</pre></body></html>")
    print("\n".join(out))


main()
