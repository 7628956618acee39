// The quiet mark on a palette row whose music has not come yet: a small pale dot at the
// row's right end, over the canvas, gone when that row's fragment has arrived. It is the
// page's alone: the desktop has all its music at once, and once the page's is in, the
// page shows what the desktop shows. What it says in words, #loading says for all rows.
import { rowFigure } from './calls.js';

export class ComingMarks {
  // `tv`: the module, which knows each row's area and fragment; the marks go in `stage`.
  constructor(tv, stage) {
    this.rows = []; // { fragment, x, y, w, h, mark }
    for (let motif = 1; tv._tv_row_figure(motif, rowFigure.width) > 0; ++motif) {
      const fragment = tv._tv_row_figure(motif, rowFigure.fragment);
      if (!fragment) continue;
      const mark = document.createElement('div');
      mark.className = 'coming';
      mark.setAttribute('aria-hidden', 'true');
      mark.dataset.fragment = fragment;
      stage.append(mark);
      const f = (which) => tv._tv_row_figure(motif, which);
      this.rows.push({ fragment, x: f(rowFigure.x), y: f(rowFigure.y), w: f(rowFigure.width), h: f(rowFigure.height), mark });
    }
  }

  // The marks on the letterbox `view` (device pixels): on the row's upper half, which
  // the player presses, a little in from its right end.
  place(view) {
    for (const r of this.rows) {
      const size = Math.max(3, (r.h * view.scale) / view.dpr / 6);
      const right = (view.ox + (r.x + r.w) * view.scale) / view.dpr;
      const middle = (view.oy + (r.y + r.h / 4) * view.scale) / view.dpr;
      r.mark.style.width = r.mark.style.height = `${size}px`;
      r.mark.style.left = `${right - 2 * size}px`;
      r.mark.style.top = `${middle - size / 2}px`;
    }
  }

  // `left` fragments are still to come; `fragment` has just come (or can never come).
  arrived(left, fragment) {
    const gone = this.rows.filter((r) => left === 0 || r.fragment === fragment);
    for (const r of gone) r.mark.remove();
    this.rows = this.rows.filter((r) => !gone.includes(r));
  }
}
