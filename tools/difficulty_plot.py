#!/usr/bin/env python3
"""Draws docs/difficulty.csv (the autoplay bot's win rate per level, from lantern-certify) as
docs/difficulty.svg and renders it to docs/difficulty.png with rsvg-convert (librsvg)."""
import csv
import os
import subprocess
import sys

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
rows = list(csv.DictReader(open(os.path.join(root, "docs", "difficulty.csv"))))
W, H, left, right, top, bottom = 1500, 560, 70, 20, 50, 60
pw, ph = W - left - right, H - top - bottom


def x(level):
    return left + (level - 0.5) / 300 * pw


def y(rate):
    return top + (1 - rate / 100) * ph


svg = [f'<svg xmlns="http://www.w3.org/2000/svg" width="{W}" height="{H}" '
       'font-family="DejaVu Sans" font-size="14">',
       f'<rect width="{W}" height="{H}" fill="#fff8ee"/>',
       f'<text x="{left}" y="30" font-size="20" font-weight="bold" fill="#3a2a1a">'
       'Autoplay win rate per level (20 seeds each)</text>']
# The aims: world 1 at least 95 %, worlds 28-30 between 30 and 60 %, nothing under 10 %.
svg.append(f'<rect x="{x(271) - pw / 600}" y="{y(60)}" width="{x(300) - x(271) + pw / 300}" '
           f'height="{y(30) - y(60)}" fill="#cfe8cf"/>')
svg.append(f'<line x1="{left}" x2="{W - right}" y1="{y(10)}" y2="{y(10)}" stroke="#c0392b" '
           'stroke-dasharray="6 4"/>')
svg.append(f'<text x="{W - right - 150}" y="{y(10) - 6}" fill="#c0392b">floor 10 %</text>')
for rate in range(0, 101, 20):
    svg.append(f'<line x1="{left}" x2="{W - right}" y1="{y(rate)}" y2="{y(rate)}" '
               'stroke="#e0d4c0"/>')
    svg.append(f'<text x="{left - 10}" y="{y(rate) + 5}" text-anchor="end">{rate} %</text>')
for world in range(1, 31):
    bx = x(10 * (world - 1) + 0.5)
    svg.append(f'<line x1="{bx}" x2="{bx}" y1="{top}" y2="{top + ph}" stroke="#8a7560" '
               'stroke-width="1.5"/>')
    svg.append(f'<text x="{bx + pw / 60}" y="{top + ph + 20}" text-anchor="middle">{world}</text>')
svg.append(f'<text x="{left + pw / 2}" y="{H - 12}" text-anchor="middle">'
           'world (ten levels each); bars: one level</text>')
points = []
for r in rows:
    level, rate = int(r["level"]), int(r["win_rate"])
    points.append(f"{x(level):.1f},{y(rate):.1f}")
    svg.append(f'<rect x="{x(level) - pw / 700:.1f}" y="{y(rate):.1f}" width="{pw / 350:.1f}" '
               f'height="{y(0) - y(rate):.1f}" fill="#f0a040" opacity="0.55"/>')
svg.append(f'<polyline points="{" ".join(points)}" fill="none" stroke="#b35a00" '
           'stroke-width="2"/>')
svg.append("</svg>")
out = os.path.join(root, "docs", "difficulty.svg")
open(out, "w").write("\n".join(svg) + "\n")
png = os.path.join(root, "docs", "difficulty.png")
sys.exit(subprocess.call(["rsvg-convert", "-o", png, out]))
