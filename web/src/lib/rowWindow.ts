// Long tables draw only the rows in and near the visible part of their scrolling
// pane, with spacer rows standing in for the rest, so that a result of thousands of
// invoices opens and sorts at once. Every row is still reached by scrolling, where it
// is drawn before it comes into view; short tables draw every row.
import { useLayoutEffect, useRef, useState, type RefObject } from "react";

/** Tables longer than this draw only a window of their rows. */
export const WINDOW_THRESHOLD = 200;
/** Rows drawn beyond each edge of the visible part. */
const OVERSCAN = 20;
/** A row's height until one has been measured. */
const DEFAULT_ROW_HEIGHT = 41;

export interface RowRange {
  start: number;
  end: number;
}

/**
 * The rows [start, end) to draw: those that meet the visible part of the pane, plus
 * `overscan` on each side. `offset` is how far the pane's visible top lies below the
 * first row's top (negative while the rows start lower in the pane).
 */
export function visibleRows(count: number, rowHeight: number, offset: number, viewHeight: number, overscan = OVERSCAN): RowRange {
  const height = rowHeight > 0 ? rowHeight : DEFAULT_ROW_HEIGHT;
  const first = Math.floor(offset / height) - overscan;
  const last = Math.ceil((offset + viewHeight) / height) + overscan;
  const start = Math.min(Math.max(first, 0), count);
  const end = Math.min(Math.max(last, start), count);
  return { start, end };
}

/** Marks the element that scrolls a long table up and down (the result's row pane). */
export const SCROLL_PANE_ATTRIBUTE = "data-scroll-pane";

// The nearest marked pane; a table's own sideways scrolling box does not count, since
// it grows with the table instead of scrolling it.
function scrollingPane(element: HTMLElement): HTMLElement | null {
  return element.closest<HTMLElement>(`[${SCROLL_PANE_ATTRIBUTE}]`);
}

export interface RowWindow<T extends HTMLElement> {
  /** On the element whose top is the first row's top (the tbody). */
  ref: RefObject<T | null>;
  start: number;
  end: number;
  /** Heights of the spacers above and below the drawn rows, in pixels. */
  before: number;
  after: number;
}

export function useRowWindow<T extends HTMLElement>(count: number): RowWindow<T> {
  const ref = useRef<T | null>(null);
  const windowed = count > WINDOW_THRESHOLD;
  const [state, setState] = useState({ range: visibleRows(count, DEFAULT_ROW_HEIGHT, 0, 1000), rowHeight: DEFAULT_ROW_HEIGHT });

  useLayoutEffect(() => {
    const body = ref.current;
    if (!windowed || !body) return;
    const pane = scrollingPane(body);
    const update = () => {
      const row = body.querySelector<HTMLElement>("tr:not([data-spacer])");
      const rowHeight = row ? row.getBoundingClientRect().height || DEFAULT_ROW_HEIGHT : DEFAULT_ROW_HEIGHT;
      const viewTop = pane ? pane.getBoundingClientRect().top : 0;
      const viewHeight = pane ? pane.clientHeight : window.innerHeight;
      const offset = viewTop - body.getBoundingClientRect().top;
      const range = visibleRows(count, rowHeight, offset, viewHeight);
      setState((s) =>
        s.range.start === range.start && s.range.end === range.end && s.rowHeight === rowHeight ? s : { range, rowHeight },
      );
    };
    update();
    const target: HTMLElement | Window = pane ?? window;
    target.addEventListener("scroll", update, { passive: true });
    window.addEventListener("resize", update);
    // The pane also changes its height without the window doing so, when what stands
    // above it in the column (the skipped-files box) opens or closes.
    const resizes = pane && typeof ResizeObserver !== "undefined" ? new ResizeObserver(update) : null;
    if (pane) resizes?.observe(pane);
    return () => {
      target.removeEventListener("scroll", update);
      window.removeEventListener("resize", update);
      resizes?.disconnect();
    };
  }, [windowed, count]);

  if (!windowed) return { ref, start: 0, end: count, before: 0, after: 0 };
  const { start, end } = state.range.end <= count ? state.range : visibleRows(count, state.rowHeight, 0, 1000);
  return { ref, start, end, before: start * state.rowHeight, after: (count - end) * state.rowHeight };
}
