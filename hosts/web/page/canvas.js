// Renders the look's draw list (hosts/web/list_json.cpp) on the page's canvas. It draws
// only what the list says; the letterbox comes from the module. The backdrop and the
// elements are kept on canvases of their own while the list does not resend them, so a
// tick of a chain draws only the pointer.

function css(c, factor = 1) {
  return `rgba(${c[0]},${c[1]},${c[2]},${(c[3] / 255) * factor})`;
}

// A list names few colours many times over: each one's string is made once (its four
// channels are bytes, as the module writes them).
const cssMade = new Map();
function cssOf(c) {
  const key = ((c[0] << 24) | (c[1] << 16) | (c[2] << 8) | c[3]) >>> 0;
  let s = cssMade.get(key);
  if (s === undefined) {
    s = css(c);
    cssMade.set(key, s);
  }
  return s;
}

// The vertical extent a fill's gradient runs over.
function extentOf(c) {
  switch (c.s) {
    case 'rect': case 'roundedRect': return [c.r[1], c.r[1] + c.r[3]];
    case 'circle': case 'arc': return [c.p[1] - c.rad, c.p[1] + c.rad];
    default: {
      let lo = Infinity, hi = -Infinity;
      for (let i = 1; i < c.pts.length; i += 2) { lo = Math.min(lo, c.pts[i]); hi = Math.max(hi, c.pts[i]); }
      return [lo, hi];
    }
  }
}

export class CanvasRenderer {
  constructor(canvas, family) {
    this.canvas = canvas;
    this.family = family; // face number -> CSS font family
    this.layers = [[], [], []];
    this.kept = [document.createElement('canvas'), document.createElement('canvas')];
    this.view = null;
  }

  // view: {scale, ox, oy, left, top, right, bottom} in device pixels.
  render(list, view) {
    let from = 3;
    list.layers.forEach((layer, i) => { if (layer) { this.layers[i] = layer; from = Math.min(from, i); } });
    if (!this.view || Object.keys(view).some((k) => view[k] !== this.view[k])) from = 0;
    this.view = view;
    this.outside = list.outside;
    const w = this.canvas.width, h = this.canvas.height;
    // Everything anew (the first frame, a new size) is painted straight onto the screen,
    // the same commands in the same order, so that it shows sooner: the kept canvases,
    // two more full-size paints and a copy, are made once that frame is out (after the
    // browser's next frame), or when a frame needs them before that.
    if (from === 0) {
      this.stale = true;
      this.topBox = this.boxOf(this.layers[2]);
      this.paint(this.canvas, null, this.layers.flat());
      requestAnimationFrame(() => setTimeout(() => this.keepLayers(), 0));
      return;
    }
    if (this.stale) this.keepLayers();
    else for (let i = from; i < 2; ++i) this.paintKept(i);
    // When only the top layer changed, only where it was and where it is now is painted
    // again: a tick of a chain moves the pointer alone.
    const box = this.boxOf(this.layers[2]);
    let area = from === 2 && box && this.topBox ? this.union(box, this.topBox) : null;
    if (area) area = [Math.max(0, area[0]), Math.max(0, area[1]), Math.min(w, area[2]), Math.min(h, area[3])];
    this.topBox = box;
    this.paint(this.canvas, this.kept[1], this.layers[2], area);
  }

  keepLayers() {
    if (!this.stale) return;
    this.stale = false;
    this.paintKept(0);
    this.paintKept(1);
  }

  paintKept(i) {
    const target = this.kept[i];
    if (target.width !== this.canvas.width || target.height !== this.canvas.height) {
      target.width = this.canvas.width;
      target.height = this.canvas.height;
    }
    this.paint(target, i === 0 ? null : this.kept[0], this.layers[i]);
  }

  // The device pixels a layer's commands may touch, or null when that is not known (text).
  boxOf(commands) {
    const v = this.view;
    let x0 = Infinity, y0 = Infinity, x1 = -Infinity, y1 = -Infinity;
    for (const c of commands) {
      if (c.s === 'glyphs') return null;
      let b;
      if (c.s === 'rect' || c.s === 'roundedRect') b = [c.r[0], c.r[1], c.r[0] + c.r[2], c.r[1] + c.r[3]];
      else if (c.s === 'circle' || c.s === 'arc') b = [c.p[0] - c.rad, c.p[1] - c.rad, c.p[0] + c.rad, c.p[1] + c.rad];
      else {
        b = [Infinity, Infinity, -Infinity, -Infinity];
        for (let i = 0; i < c.pts.length; i += 2) {
          b = [Math.min(b[0], c.pts[i]), Math.min(b[1], c.pts[i + 1]), Math.max(b[2], c.pts[i]), Math.max(b[3], c.pts[i + 1])];
        }
      }
      const m = (c.f ? 0 : c.w) + 2 / v.scale;
      x0 = Math.min(x0, b[0] - m); y0 = Math.min(y0, b[1] - m); x1 = Math.max(x1, b[2] + m); y1 = Math.max(y1, b[3] + m);
    }
    if (x0 > x1) return [0, 0, 0, 0];
    return [Math.floor(v.ox + x0 * v.scale), Math.floor(v.oy + y0 * v.scale),
      Math.ceil(v.ox + x1 * v.scale), Math.ceil(v.oy + y1 * v.scale)];
  }

  union(a, b) { return [Math.min(a[0], b[0]), Math.min(a[1], b[1]), Math.max(a[2], b[2]), Math.max(a[3], b[3])]; }

  // `area`: [x0, y0, x1, y1] in device pixels to paint, or null for all of it.
  paint(target, below, commands, area = null) {
    const ctx = target.getContext('2d');
    const v = this.view;
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.save();
    if (area) {
      ctx.beginPath();
      ctx.rect(area[0], area[1], area[2] - area[0], area[3] - area[1]);
      ctx.clip();
    }
    if (below) {
      ctx.globalCompositeOperation = 'copy';
      if (area) {
        const [x, y, w, h] = [area[0], area[1], area[2] - area[0], area[3] - area[1]];
        if (w > 0 && h > 0) ctx.drawImage(below, x, y, w, h, x, y, w, h);
      } else {
        ctx.drawImage(below, 0, 0);
      }
      ctx.globalCompositeOperation = 'source-over';
    } else {
      ctx.fillStyle = css(this.outside);
      ctx.fillRect(0, 0, target.width, target.height);
    }
    ctx.save();
    // Nothing is drawn outside the root space: the pointer waits off screen there.
    ctx.beginPath();
    ctx.rect(v.left, v.top, v.right - v.left, v.bottom - v.top);
    ctx.clip();
    ctx.lineCap = 'butt';
    ctx.lineJoin = 'miter';
    // The state the commands last set, so that a command sets only what differs from the
    // one before: the engine parses a font or a colour anew on every assignment, alike
    // or not, and most commands share them with the one before.
    const set = { root: null, font: null, fillStyle: null, strokeStyle: null, lineWidth: null };
    for (const c of commands) this.command(ctx, c, set);
    ctx.restore();
    ctx.restore();
  }

  command(ctx, c, set) {
    const v = this.view;
    if (c.s === 'glyphs') {
      // At its own pixel size on whole device pixels, as it was measured.
      if (set.root !== false) {
        ctx.setTransform(1, 0, 0, 1, 0, 0);
        set.root = false;
      }
      this.state(ctx, set, 'font', `${c.px}px ${this.family[c.face]}`);
      this.state(ctx, set, 'fillStyle', cssOf(c.c));
      const x = Math.round(v.ox + c.p[0] * v.scale);
      const y = Math.round(v.oy + c.p[1] * v.scale) + Math.round(c.asc * v.scale);
      ctx.fillText(c.t, x, y);
      return;
    }
    if (set.root !== true) {
      ctx.setTransform(v.scale, 0, 0, v.scale, v.ox, v.oy);
      set.root = true;
    }
    ctx.beginPath();
    switch (c.s) {
      case 'rect': ctx.rect(c.r[0], c.r[1], c.r[2], c.r[3]); break;
      case 'roundedRect': {
        const rad = Math.max(0, Math.min(c.rad, c.r[2] / 2, c.r[3] / 2));
        if (rad > 0) ctx.roundRect(c.r[0], c.r[1], c.r[2], c.r[3], rad); else ctx.rect(c.r[0], c.r[1], c.r[2], c.r[3]);
        break;
      }
      case 'circle': ctx.arc(c.p[0], c.p[1], c.rad, 0, 2 * Math.PI); break;
      case 'arc': ctx.arc(c.p[0], c.p[1], c.rad, c.a[0], c.a[1]); break;
      case 'polygon':
        ctx.moveTo(c.pts[0], c.pts[1]);
        for (let i = 2; i < c.pts.length; i += 2) ctx.lineTo(c.pts[i], c.pts[i + 1]);
        if (c.closed) ctx.closePath();
        break;
    }
    if (c.f) {
      if (c.c2) {
        const [lo, hi] = extentOf(c);
        const g = ctx.createLinearGradient(0, lo, 0, hi);
        g.addColorStop(0, cssOf(c.c));
        g.addColorStop(1, cssOf(c.c2));
        ctx.fillStyle = g;
        set.fillStyle = null;
      } else {
        this.state(ctx, set, 'fillStyle', cssOf(c.c));
      }
      ctx.fill();
    } else {
      // Never thinner than one pixel: a thinner line is a one-pixel line, fainter.
      const px = c.w * v.scale;
      this.state(ctx, set, 'lineWidth', px < 1 ? 1 / v.scale : c.w);
      this.state(ctx, set, 'strokeStyle', px < 1 ? css(c.c, px) : cssOf(c.c));
      ctx.stroke();
    }
  }

  // One of the context's settings, set only when it differs from what it was last set to.
  state(ctx, set, name, value) {
    if (set[name] === value) return;
    ctx[name] = value;
    set[name] = value;
  }

  // Every glyph run of the list as it stands: for the selectable texts over the canvas.
  glyphRuns() {
    return this.layers.flat().filter((c) => c.s === 'glyphs');
  }
}
