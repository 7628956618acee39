#!/usr/bin/python3
"""make-shell.py OUT FONT...: the page's first frame as an SVG picture for index.html,
painted with the page itself before any script or program has come, from the module's
own first draw list on standard input (trivelo-first-frame prints it). The picture is
what page/canvas.js draws from that list, drawn the way the canvas draws it: the
letterbox around the root space (the SVG's viewBox, scaled and centred as the module's
letterbox is), every shape clipped to the space, in the list's order; each glyph run as
its face's own outlines, placed by HarfBuzz as the browser's text is, so that the
picture needs no font to have come. It is made of SVG's presentation attributes only:
the page's content policy allows no style of its own. FONT... are the faces' font files,
found by the names that the list's faces carry.

What the canvas does by its pixel grid is not done here: a line thinner than one device
pixel is drawn as thin rather than one pixel wide and fainter, and a glyph run stands at
its exact place and size rather than on whole pixels; either is within a pixel."""
import json
import math
import os
import subprocess
import sys

from fontTools.pens.svgPathPen import SVGPathPen
from fontTools.pens.transformPen import TransformPen
from fontTools.ttLib import TTFont


def num(v):
    """A number as short as it reads back to within 1/1000 of a root unit."""
    if not math.isfinite(v):
        raise ValueError('the first frame\'s list holds a number that is not finite')
    s = ('%.3f' % v).rstrip('0').rstrip('.')
    return '0' if s in ('-0', '') else s


def paint(kind, c, opacity=None):
    """The attributes of a colour [r, g, b, a] as `kind` (fill, stroke, stop-color)."""
    out = '%s="#%02x%02x%02x"' % (kind, c[0], c[1], c[2])
    if c[3] != 255:
        out += ' %s="%s"' % (opacity or kind + '-opacity', num(c[3] / 255))
    return out


def extent(c):
    """The vertical extent that a fill's gradient runs over, as page/canvas.js has it."""
    if c['s'] in ('rect', 'roundedRect'):
        return c['r'][1], c['r'][1] + c['r'][3]
    if c['s'] in ('circle', 'arc'):
        return c['p'][1] - c['rad'], c['p'][1] + c['rad']
    ys = c['pts'][1::2]
    return min(ys), max(ys)


def arc_path(x, y, r, a0, a1):
    """A canvas arc (clockwise on screen from a0 to a1) as path data."""
    def at(a):
        return '%s %s' % (num(x + r * math.cos(a)), num(y + r * math.sin(a)))
    sweep = 2 * math.pi if a1 - a0 >= 2 * math.pi else (a1 - a0) % (2 * math.pi)
    if sweep >= 2 * math.pi:
        return 'M%sA%s %s 0 0 1 %sA%s %s 0 0 1 %s' % (at(a0), num(r), num(r), at(a0 + math.pi), num(r), num(r), at(a0))
    return 'M%sA%s %s 0 %d 1 %s' % (at(a0), num(r), num(r), 1 if sweep > math.pi else 0, at(a0 + sweep))


def shape_path(c):
    """A shape of the list as path data, as page/canvas.js traces it."""
    if c['s'] in ('rect', 'roundedRect'):
        x, y, w, h = c['r']
        rad = max(0, min(c.get('rad', 0), w / 2, h / 2))
        if rad == 0:
            return 'M%s %sh%sv%sh%sZ' % (num(x), num(y), num(w), num(h), num(-w))
        r, a = num(rad), 'a%s %s 0 0 1 ' % (num(rad), num(rad))
        return 'M%s %sh%s%s%s %sv%s%s%s %sh%s%s%s %sv%s%s%s %sZ' % (
            num(x + rad), num(y), num(w - 2 * rad), a, r, r, num(h - 2 * rad), a, num(-rad), r,
            num(2 * rad - w), a, num(-rad), num(-rad), num(2 * rad - h), a, r, num(-rad))
    if c['s'] == 'circle':
        return arc_path(c['p'][0], c['p'][1], c['rad'], 0, 2 * math.pi) + 'Z'
    if c['s'] == 'arc':
        return arc_path(c['p'][0], c['p'][1], c['rad'], c['a'][0], c['a'][1])
    if c['s'] == 'polygon':
        # Each point after the first by its step from the one before, between the points
        # as written, so that no rounding adds up: a tick is `v10`.
        pts = [float(num(v)) for v in c['pts']]
        d = 'M%s %s' % (num(pts[0]), num(pts[1]))
        for i in range(2, len(pts), 2):
            dx, dy = num(pts[i] - pts[i - 2]), num(pts[i + 1] - pts[i - 1])
            if dx == '0':
                d += 'v' + dy
            elif dy == '0':
                d += 'h' + dx
            else:
                d += 'l%s %s' % (dx, dy)
        return d + ('Z' if c.get('closed') else '')
    raise SystemExit('make-shell.py: a shape it does not know: %s' % c['s'])


class Faces:
    """The faces by number: `files` their font files' names, `paths` where those are."""

    def __init__(self, files, paths):
        self.files, self.paths, self.open = files, {os.path.basename(p): p for p in paths}, {}

    def outlines(self, face, size, x, baseline, text):
        """Path data of a glyph run: `text` at `size` root units, its baseline's left end
        at (x, baseline)."""
        name = self.files[face]
        if name not in self.paths:
            raise SystemExit('make-shell.py: no font file %s among %s' % (name, ' '.join(self.paths)))
        path = self.paths[name]
        if path not in self.open:
            font = TTFont(path)
            self.open[path] = (font.getGlyphSet(), font.getGlyphOrder(), font['head'].unitsPerEm)
        glyphs, order, upem = self.open[path]
        shaped = json.loads(subprocess.run(['hb-shape', '--output-format=json', '--no-glyph-names', path, '--', text],
                                           check=True, capture_output=True, text=True).stdout)
        k = size / upem
        pen = SVGPathPen(glyphs, num)
        advance = 0
        for g in shaped:
            placed = TransformPen(pen, (k, 0, 0, -k, x + (advance + g['dx']) * k, baseline - g['dy'] * k))
            glyphs[order[g['g']]].draw(placed)
            advance += g['ax']
        return pen.getCommands()


def main():
    out, fonts = sys.argv[1], sys.argv[2:]
    frame = json.load(sys.stdin)
    scale, faces, drawn = frame['scale'], Faces(frame['faces'], fonts), frame['list']
    x, y, w, h = drawn['space']
    defs = ['<clipPath id="shell-space"><rect x="%s" y="%s" width="%s" height="%s"/></clipPath>' % tuple(map(num, (x, y, w, h)))]
    # Each command as path data and its paint. The commands that follow one another in the
    # same paint (the ticks of a row, say) become one path: far fewer elements for the
    # browser to lay out, and the same picture where they do not overlap (the ticks do
    # not; the page tests' shell case holds the picture to the canvas).
    paths = []
    for c in (c for layer in drawn['layers'] for c in layer or []):
        if c['s'] == 'glyphs':
            d = faces.outlines(c['face'], c['px'] / scale, c['p'][0], c['p'][1] + c['asc'], c['t'])
            look = paint('fill', c['c'])
        else:
            d = shape_path(c)
            if not c.get('f'):
                look = 'fill="none" %s stroke-width="%s"' % (paint('stroke', c['c']), num(c['w']))
            elif c.get('c2'):
                lo, hi = extent(c)
                gid = 'shell-g%d' % len(defs)
                defs.append('<linearGradient id="%s" gradientUnits="userSpaceOnUse" x1="0" y1="%s" x2="0" y2="%s">'
                            '<stop offset="0" %s/><stop offset="1" %s/></linearGradient>'
                            % (gid, num(lo), num(hi), paint('stop-color', c['c'], 'stop-opacity'),
                               paint('stop-color', c['c2'], 'stop-opacity')))
                look = 'fill="url(#%s)"' % gid
            else:
                look = paint('fill', c['c'])
        if paths and paths[-1][1] == look:
            paths[-1][0].append(d)
        else:
            paths.append(([d], look))
    shapes = ['<path d="%s" %s/>' % (''.join(d), look) for d, look in paths]
    # The letterbox: the whole picture's box in the outside's colour, beyond the viewBox.
    far = 100 * max(w, h)
    outside = '<rect x="%s" y="%s" width="%s" height="%s" %s/>' % (num(x - far), num(y - far), num(w + 2 * far),
                                                                   num(h + 2 * far), paint('fill', drawn['outside']))
    svg = ('<svg id="shell" viewBox="%s %s %s %s" preserveAspectRatio="xMidYMid meet" aria-hidden="true" '
           'stroke-miterlimit="10"><defs>%s</defs>%s<g clip-path="url(#shell-space)">%s</g></svg>\n'
           % (num(x), num(y), num(w), num(h), ''.join(defs), outside, '\n'.join(shapes)))
    with open(out, 'w') as f:
        f.write(svg)


main()
