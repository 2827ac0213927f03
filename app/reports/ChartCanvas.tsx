// One chart drawn by chart.js on a canvas of the given height; colours come from the theme's
// tokens at drawing time, so every theme applies.
import { Chart, type ChartConfiguration, type Plugin, registerables } from 'chart.js';
import { useEffect, useRef } from 'preact/hooks';
import { ThemeStore } from '../frame/ThemeStore';
import { useStore } from '../frame/useStore';

Chart.register(...registerables);

// The value of a colour token of the current theme (--green, or var(--green)), as a canvas takes it.
export function themeColour(token: string): string {
  const name = token.replace(/^var\((--[\w-]+)\)$/, '$1');
  return getComputedStyle(document.documentElement).getPropertyValue(name).trim() || 'gray';
}

// A token's colour at an opacity, for gradients (tokens are #rgb or #rrggbb).
export function withOpacity(colour: string, opacity: number): string {
  const hex = colour.replace('#', '');
  const full = hex.length === 3 ? [...hex].map((digit) => digit + digit).join('') : hex.slice(0, 6);
  const [r, g, b] = [0, 2, 4].map((at) => parseInt(full.slice(at, at + 2), 16));
  return [r, g, b].some(Number.isNaN) ? colour : `rgba(${r}, ${g}, ${b}, ${opacity})`;
}

// A vertical area fill from the colour at `opacity` at 5 % of the height to nothing at 95 %.
export function areaGradient(colour: string, opacity: number) {
  return ({ chart }: { chart: Chart }) => {
    const area = chart.chartArea;
    if (!area) return 'transparent';
    const gradient = chart.ctx.createLinearGradient(0, area.top, 0, area.bottom);
    gradient.addColorStop(0.05, withOpacity(colour, opacity));
    gradient.addColorStop(0.95, withOpacity(colour, 0));
    return gradient;
  };
}

// A donut ring drawn from `inner` to `outer` pixels with `gapDegrees` between its slices. Chart.js
// spaces slices by pixels: each side of a slice loses asin(spacing / 2 / r) at a radius r set by
// the ring and the spacing, and the ring is drawn spacing / 2 further out than its radii. Its
// cutout is given as a share of the radius, as a number of pixels counts against the canvas.
// The slices need no border: Chart.js draws a white one, which would fill the gaps.
export function donutRing(inner: number, outer: number, gapDegrees: number) {
  const k = Math.sin((gapDegrees / 2) * (Math.PI / 180));
  const half = (((inner + outer) / 2) * k) / (1 + 1.5 * k);
  const radius = outer - half;
  return { radius, cutout: `${((inner - half) / radius) * 100}%`, spacing: 2 * half };
}

// Chart.js shades nothing behind a hovered bar; this shades the whole column under the tooltip.
export const hoverColumnShade: Plugin<'bar'> = {
  id: 'hoverColumnShade',
  beforeDatasetsDraw(chart) {
    const [active] = chart.tooltip?.getActiveElements() ?? [];
    const x = chart.scales.x;
    if (!active || !x) return;
    const width = x.width / Math.max(chart.data.labels?.length ?? 1, 1);
    const centre = x.getPixelForValue(active.index);
    const { top, bottom } = chart.chartArea;
    chart.ctx.save();
    chart.ctx.fillStyle = withOpacity(themeColour('--text-muted'), 0.15);
    chart.ctx.fillRect(centre - width / 2, top, width, bottom - top);
    chart.ctx.restore();
  },
};

export function ChartCanvas({ height, config }: { height: number; config: () => ChartConfiguration }) {
  const canvas = useRef<HTMLCanvasElement>(null);
  const theme = useStore(ThemeStore, (state) => state.theme);
  const made = config();
  const key = JSON.stringify(made.data, (_, value: unknown) => (typeof value === 'function' ? undefined : value));
  useEffect(() => {
    if (!canvas.current?.getContext('2d')) return;
    const chart = new Chart(canvas.current, {
      ...made,
      options: { responsive: true, maintainAspectRatio: false, animation: false, ...made.options },
    });
    return () => chart.destroy();
  }, [key, theme]);
  return (
    <div class="chart-box" style={{ height: `${height}px` }}>
      <canvas ref={canvas} />
    </div>
  );
}
