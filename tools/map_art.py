#!/usr/bin/env python3
"""Writes the art of the level map and the menus into assets/art: the six landscapes of the map's
sections with the winding path, the lantern buttons lit by their stars, the star rows, the marker
ring, the cloud cover, the settings switches, the "coming soon" ribbon and two booster icons.

The path is the one the game places its buttons on (scenes/BranchPairSetup.cpp): across a
section of 1000 x 600 units it swings 185 units to either side of the centre, entering and
leaving at the centre, so sections join into one road. Run from the repository root."""
import math
import os
import random

OUT = os.path.join(os.path.dirname(__file__), "..", "assets", "art")
W, H = 600, 1000
SWING = 185


def write(name, w, h, body):
    with open(os.path.join(OUT, name + ".svg"), "w") as f:
        f.write(f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" '
                f'viewBox="0 0 {w} {h}">\n{body}</svg>\n')


def path_points(steps=60):
    pts = []
    for i in range(steps + 1):
        t = i / steps
        pts.append((W / 2 + SWING * math.sin(2 * math.pi * t), H * (1 - t)))
    return pts


def path_d(pts):
    return "M " + " L ".join(f"{x:.1f} {y:.1f}" for x, y in pts)


# Per landscape: sky top and bottom, ground near and far, road, road edge, and a scatter of props.
THEMES = {
    "village": ("#f7a15c", "#f3c27a", "#7c9a4a", "#5f7f36", "#e7c48a", "#9b7444"),
    "forest": ("#d98a5a", "#e9b070", "#3f7a3c", "#2d5e2e", "#d9b27a", "#80602f"),
    "river": ("#e4946a", "#f0c084", "#5f9a56", "#4a8045", "#e6c690", "#8e6b3c"),
    "hills": ("#c9785e", "#e0a87a", "#8aa656", "#6b8a3e", "#ead09a", "#957140"),
    "snow": ("#9c8bb8", "#d6c4d8", "#eef3f8", "#cfd9e6", "#b9a48c", "#7d6650"),
    "night": ("#1e1a44", "#3a2f6a", "#2f3a5c", "#232c48", "#8d7a9c", "#4e4266"),
}


def tree(x, y, s, dark, light):
    return (f'<g transform="translate({x:.0f} {y:.0f}) scale({s:.2f})">'
            f'<rect x="-5" y="0" width="10" height="22" rx="3" fill="#5a3a22"/>'
            f'<path d="M 0 -58 L 30 0 L -30 0 Z" fill="{dark}" stroke="#1e3a1c" stroke-width="3" stroke-linejoin="round"/>'
            f'<path d="M 0 -58 L -12 -34 L -4 -30 Z" fill="{light}" fill-opacity="0.6"/></g>\n')


def house(x, y, s, wall, roof):
    return (f'<g transform="translate({x:.0f} {y:.0f}) scale({s:.2f})">'
            f'<rect x="-26" y="-30" width="52" height="40" rx="4" fill="{wall}" stroke="#4a2a18" stroke-width="3"/>'
            f'<path d="M -34 -28 L 0 -58 L 34 -28 Z" fill="{roof}" stroke="#4a2a18" stroke-width="3" stroke-linejoin="round"/>'
            f'<rect x="-8" y="-20" width="16" height="16" rx="3" fill="#ffd56a" stroke="#4a2a18" stroke-width="2"/>'
            f'<path d="M -30 -30 L -4 -52" stroke="#ffffff" stroke-opacity="0.35" stroke-width="4" stroke-linecap="round"/></g>\n')


def hill(cx, cy, rx, ry, fill):
    return f'<ellipse cx="{cx:.0f}" cy="{cy:.0f}" rx="{rx:.0f}" ry="{ry:.0f}" fill="{fill}"/>\n'


def far_from_path(x, y, margin=70):
    t = 1 - y / H
    px = W / 2 + SWING * math.sin(2 * math.pi * t)
    return abs(x - px) > margin


def landscape(name):
    sky0, sky1, near, far, road, edge = THEMES[name]
    rnd = random.Random(name)
    # The ground has one colour at both edges, so that sections of a landscape join unseen.
    body = [f'<defs><linearGradient id="g" x1="0" y1="0" x2="0" y2="1">'
            f'<stop offset="0" stop-color="{near}"/><stop offset="0.5" stop-color="{far}"/>'
            f'<stop offset="1" stop-color="{near}"/></linearGradient>'
            f'<radialGradient id="glow" cx="0.5" cy="0.5" r="0.5"><stop offset="0" stop-color="#fff3c0" stop-opacity="0.55"/>'
            f'<stop offset="1" stop-color="#fff3c0" stop-opacity="0"/></radialGradient></defs>\n',
            f'<rect width="{W}" height="{H}" fill="url(#g)"/>\n']
    # Soft rounded hills in two shades make the ground read as land, not a flat sheet.
    for _ in range(7):
        body.append(hill(rnd.uniform(0, W), rnd.uniform(200, H - 200), rnd.uniform(120, 220),
                         rnd.uniform(60, 100), far))
    if name == "river":
        body.append(f'<path d="M -20 620 C 150 560 300 700 620 560 L 620 660 C 300 800 150 660 -20 720 Z" '
                    f'fill="#4aa8d8" stroke="#2b6e99" stroke-width="5"/>\n'
                    f'<path d="M 40 640 C 150 600 250 680 380 640" fill="none" stroke="#ffffff" '
                    f'stroke-opacity="0.45" stroke-width="5" stroke-linecap="round"/>\n')
    if name == "night":
        for _ in range(40):
            body.append(f'<circle cx="{rnd.uniform(0, W):.0f}" cy="{rnd.uniform(0, H):.0f}" '
                        f'r="{rnd.uniform(1.5, 3.5):.1f}" fill="#fff6c8" fill-opacity="{rnd.uniform(0.5, 1):.2f}"/>\n')
        body.append('<circle cx="470" cy="170" r="46" fill="#fff1b8"/>'
                    '<circle cx="490" cy="155" r="40" fill="#3a2f6a"/>\n')
    pts = path_points()
    d = path_d(pts)
    body.append(f'<path d="{d}" fill="none" stroke="{edge}" stroke-width="74" stroke-linecap="round" stroke-linejoin="round"/>\n')
    body.append(f'<path d="{d}" fill="none" stroke="{road}" stroke-width="60" stroke-linecap="round" stroke-linejoin="round"/>\n')
    body.append(f'<path d="{d}" fill="none" stroke="#ffffff" stroke-opacity="0.35" stroke-width="6" '
                f'stroke-dasharray="18 26" stroke-linecap="round"/>\n')
    props = []
    for _ in range(80):
        x, y = rnd.uniform(20, W - 20), rnd.uniform(40, H - 20)
        if far_from_path(x, y) and all(math.hypot(x - a, y - b) > 70 for a, b in props):
            props.append((x, y))
    props.sort(key=lambda p: p[1])
    for x, y in props[:14]:
        s = rnd.uniform(0.8, 1.2)
        if name in ("village",) and rnd.random() < 0.6:
            body.append(house(x, y, s, rnd.choice(["#f5deb0", "#eec89a", "#f2e2c4"]),
                              rnd.choice(["#c2452e", "#a8582e", "#7a3a8a"])))
        elif name == "snow":
            body.append(tree(x, y, s, "#2f6a5a", "#ffffff"))
            body.append(f'<path d="M {x - 22 * s:.0f} {y - 18 * s:.0f} L {x:.0f} {y - 58 * s:.0f} L {x + 22 * s:.0f} {y - 18 * s:.0f} '
                        f'Q {x:.0f} {y - 30 * s:.0f} {x - 22 * s:.0f} {y - 18 * s:.0f} Z" fill="#ffffff"/>\n')
        elif name == "hills":
            body.append(hill(x, y, 50 * s, 26 * s, "#9fbc62"))
            body.append(f'<circle cx="{x - 14:.0f}" cy="{y - 8:.0f}" r="5" fill="#ffe07a"/>'
                        f'<circle cx="{x + 12:.0f}" cy="{y - 4:.0f}" r="5" fill="#ff9ab0"/>\n')
        elif name == "night":
            body.append(house(x, y, s, "#5a4a7a", "#2e2450"))
            body.append(f'<circle cx="{x:.0f}" cy="{y - 12 * s:.0f}" r="{30 * s:.0f}" fill="url(#glow)"/>\n')
        else:
            body.append(tree(x, y, s, "#3c8a3a" if name != "forest" else "#2f7034", "#b8f07a"))
    # A string of small lanterns hangs near the path in every landscape: the village's light.
    for i in range(3):
        t = rnd.uniform(0.1, 0.9)
        x = W / 2 + SWING * math.sin(2 * math.pi * t) + rnd.choice([-60, 60])
        y = H * (1 - t)
        body.append(f'<circle cx="{x:.0f}" cy="{y:.0f}" r="26" fill="url(#glow)"/>'
                    f'<ellipse cx="{x:.0f}" cy="{y:.0f}" rx="7" ry="9" fill="#ff8a4a" stroke="#5a2a18" stroke-width="2"/>\n')
    write("map_" + name, W, H, "".join(body))


def lantern(stars):
    # Unlit paper at 0 stars; each star makes the flame and its halo brighter.
    lit = stars / 3
    paper0 = ["#8a7a86", "#e05a3a", "#f07838", "#ff9a3a"][stars]
    paper1 = ["#c8b8b8", "#ff9a6a", "#ffb060", "#ffd27a"][stars]
    halo = (f'<circle cx="45" cy="50" r="44" fill="url(#halo)"/>' if stars else "")
    body = (f'<defs><radialGradient id="p" cx="0.35" cy="0.3" r="0.75"><stop offset="0" stop-color="{paper1}"/>'
            f'<stop offset="1" stop-color="{paper0}"/></radialGradient>'
            f'<radialGradient id="halo" cx="0.5" cy="0.5" r="0.5"><stop offset="0" stop-color="#fff2a8" stop-opacity="{0.25 + 0.5 * lit:.2f}"/>'
            f'<stop offset="1" stop-color="#ffb040" stop-opacity="0"/></radialGradient></defs>\n'
            f'{halo}\n'
            f'<rect x="31" y="10" width="28" height="9" rx="3" fill="#5a3420" stroke="#2a140a" stroke-width="2"/>\n'
            f'<ellipse cx="45" cy="50" rx="32" ry="33" fill="url(#p)" stroke="#5a2a18" stroke-width="3"/>\n'
            f'<path d="M 45 17 C 33 26 31 40 31 50 C 31 60 33 74 45 83 M 45 17 C 57 26 59 40 59 50 C 59 60 57 74 45 83" '
            f'fill="none" stroke="#5a2a18" stroke-opacity="0.45" stroke-width="2"/>\n'
            f'<rect x="33" y="80" width="24" height="8" rx="3" fill="#5a3420" stroke="#2a140a" stroke-width="2"/>\n'
            f'<path d="M 20 38 C 23 29 29 23 36 20" fill="none" stroke="#ffffff" stroke-opacity="0.55" stroke-width="4" stroke-linecap="round"/>\n')
    write(f"map_lantern_{stars}", 90, 100, body)


def star_path(cx, cy, r):
    pts = []
    for i in range(10):
        a = -math.pi / 2 + i * math.pi / 5
        rr = r if i % 2 == 0 else r * 0.45
        pts.append(f"{cx + rr * math.cos(a):.1f} {cy + rr * math.sin(a):.1f}")
    return "M " + " L ".join(pts) + " Z"


def stars(n):
    body = ['<defs><radialGradient id="s" cx="0.35" cy="0.3" r="0.8"><stop offset="0" stop-color="#fff6b0"/>'
            '<stop offset="1" stop-color="#f5a800"/></radialGradient></defs>\n']
    for i, (x, y) in enumerate([(18, 22), (45, 16), (72, 22)]):
        fill = "url(#s)" if i < n else "#5a4a5a"
        op = "1" if i < n else "0.75"
        body.append(f'<path d="{star_path(x, y, 13 if i != 1 else 15)}" fill="{fill}" fill-opacity="{op}" '
                    f'stroke="#5a2a08" stroke-width="2.2" stroke-linejoin="round"/>\n')
    write(f"map_stars_{n}", 90, 36, "".join(body))


def ring(name, c0, c1, rim):
    body = (f'<defs><radialGradient id="r" cx="0.35" cy="0.3" r="0.8"><stop offset="0" stop-color="{c0}"/>'
            f'<stop offset="1" stop-color="{c1}"/></radialGradient></defs>\n'
            f'<ellipse cx="50" cy="58" rx="46" ry="20" fill="#000000" fill-opacity="0.22"/>\n'
            f'<ellipse cx="50" cy="52" rx="44" ry="18" fill="url(#r)" stroke="{rim}" stroke-width="4"/>\n'
            f'<ellipse cx="38" cy="46" rx="18" ry="5" fill="#ffffff" fill-opacity="0.4"/>\n')
    write(name, 100, 80, body)


def clouds(name, w, h, count, seed):
    rnd = random.Random(seed)
    body = ['<defs><radialGradient id="c" cx="0.4" cy="0.35" r="0.7"><stop offset="0" stop-color="#ffffff"/>'
            '<stop offset="1" stop-color="#e2dcef"/></radialGradient></defs>\n',
            f'<rect x="0" y="{h * 0.1:.0f}" width="{w}" height="{h * 0.8:.0f}" fill="#f1ecf7"/>\n']
    for _ in range(count):
        x, y, r = rnd.uniform(0, w), rnd.uniform(0, h), rnd.uniform(60, 130)
        body.append(f'<circle cx="{x:.0f}" cy="{y:.0f}" r="{r:.0f}" fill="url(#c)" stroke="#c9bfdc" stroke-width="4"/>\n')
    write(name, w, h, "".join(body))


def toggle(on):
    c0, c1 = ("#b8f57a", "#2f9a26") if on else ("#d8d0d8", "#8a808a")
    knob = 98 if on else 32
    body = (f'<defs><linearGradient id="f" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="{c0}"/>'
            f'<stop offset="1" stop-color="{c1}"/></linearGradient>'
            f'<radialGradient id="k" cx="0.35" cy="0.3" r="0.8"><stop offset="0" stop-color="#ffffff"/>'
            f'<stop offset="1" stop-color="#d8d2c8"/></radialGradient></defs>\n'
            f'<rect x="3" y="5" width="124" height="52" rx="26" fill="url(#f)" stroke="#3a2a2a" stroke-width="3"/>\n'
            f'<rect x="16" y="9" width="98" height="14" rx="7" fill="#ffffff" fill-opacity="0.35"/>\n'
            f'<circle cx="{knob}" cy="31" r="21" fill="url(#k)" stroke="#5a4a40" stroke-width="3"/>\n')
    write("toggle_on" if on else "toggle_off", 130, 62, body)


def ribbon():
    body = ('<defs><linearGradient id="r" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#ffe79a"/>'
            '<stop offset="1" stop-color="#f2b640"/></linearGradient></defs>\n'
            '<path d="M 6 4 L 134 4 L 126 20 L 134 36 L 6 36 L 14 20 Z" fill="url(#r)" stroke="#8a5a10" '
            'stroke-width="2.5" stroke-linejoin="round"/>\n'
            '<rect x="18" y="8" width="104" height="6" rx="3" fill="#ffffff" fill-opacity="0.45"/>\n')
    write("ribbon_coming", 140, 40, body)


def booster_icons():
    aim = ('<defs><radialGradient id="b" cx="0.35" cy="0.3" r="0.8"><stop offset="0" stop-color="#bfe8ff"/>'
           '<stop offset="1" stop-color="#2a7ad0"/></radialGradient></defs>\n'
           '<circle cx="30" cy="30" r="27" fill="url(#b)" stroke="#123e70" stroke-width="3"/>\n'
           '<circle cx="30" cy="30" r="14" fill="none" stroke="#ffffff" stroke-width="4"/>\n'
           '<path d="M 30 6 L 30 20 M 30 40 L 30 54 M 6 30 L 20 30 M 40 30 L 54 30" stroke="#ffffff" '
           'stroke-width="4" stroke-linecap="round"/>\n<circle cx="30" cy="30" r="4" fill="#ff5a4a"/>\n'
           '<ellipse cx="20" cy="15" rx="9" ry="5" fill="#ffffff" fill-opacity="0.45"/>\n')
    write("booster_superaim", 60, 60, aim)
    swap = ('<defs><radialGradient id="b" cx="0.35" cy="0.3" r="0.8"><stop offset="0" stop-color="#ffe0a8"/>'
            '<stop offset="1" stop-color="#e07a18"/></radialGradient></defs>\n'
            '<circle cx="30" cy="30" r="27" fill="url(#b)" stroke="#6a3008" stroke-width="3"/>\n'
            '<path d="M 16 26 A 15 15 0 0 1 42 20 L 46 14 L 48 30 L 33 26 L 38 23 A 10 10 0 0 0 21 27 Z" fill="#ffffff"/>\n'
            '<path d="M 44 34 A 15 15 0 0 1 18 40 L 14 46 L 12 30 L 27 34 L 22 37 A 10 10 0 0 0 39 33 Z" fill="#ffffff"/>\n'
            '<ellipse cx="20" cy="15" rx="9" ry="5" fill="#ffffff" fill-opacity="0.4"/>\n')
    write("booster_superswap", 60, 60, swap)


if __name__ == "__main__":
    for theme in THEMES:
        landscape(theme)
    for n in range(4):
        lantern(n)
        stars(n)
    ring("map_button", "#c89a6a", "#6a4424", "#3a2212")
    ring("map_button_current", "#fff2a0", "#e8a020", "#7a4a08")
    clouds("map_cloud_cover", 600, 1000, 46, 3)
    clouds("map_cloud_band", 600, 400, 18, 5)
    for on in (True, False):
        toggle(on)
    ribbon()
    booster_icons()
