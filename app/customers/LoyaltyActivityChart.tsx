// The overview's activity chart: three points built from the period's two totals.
import { useState } from 'preact/hooks';

interface ChartPoint {
  name: string;
  issued: number;
  redeemed: number;
}

export function activitySeries(issued: number, redeemed: number): ChartPoint[] {
  return [
    { name: 'Start', issued: issued * 0.2, redeemed: redeemed * 0.1 },
    { name: 'Mid', issued: issued * 0.6, redeemed: redeemed * 0.4 },
    { name: 'Current', issued, redeemed },
  ];
}

const width = 520;
const height = 220;
// Room left of the grid for the longest tick ("1558978pt"), at 11 px about 7 units a character.
const leftFor = (longestTick: string) => Math.max(48, 12 + 7 * longestTick.length);
// Room for half the last point's label ("Current") right of the point.
const right = 32;
const bottom = 24;
const tipWidth = 150;
const tipHeight = 62;

const points = (value: number) => `${value.toLocaleString(undefined, { maximumFractionDigits: 1 })}pt`;

// The hovered point's names and figures, beside the point and inside the drawing.
function ChartTooltip({ point, at }: { point: ChartPoint; at: number }) {
  const tipX = at + 12 + tipWidth > width ? at - 12 - tipWidth : at + 12;
  return (
    <g class="loyalty-tooltip" transform={`translate(${tipX} 12)`}>
      <rect width={tipWidth} height={tipHeight} rx={8} />
      <text x={12} y={20} class="loyalty-tooltip-title">
        {point.name}
      </text>
      <text x={12} y={38} class="loyalty-tooltip-issued">
        Issued: {points(point.issued)}
      </text>
      <text x={12} y={54} class="loyalty-tooltip-redeemed">
        Redeemed: {points(point.redeemed)}
      </text>
    </g>
  );
}

export function LoyaltyActivityChart({ issued, redeemed }: { issued: number; redeemed: number }) {
  const [hovered, setHovered] = useState<number>();
  const series = activitySeries(issued, redeemed);
  const top = Math.max(issued, redeemed, 1);
  const left = leftFor(`${top}pt`);
  const x = (index: number) => left + (index * (width - left - right)) / (series.length - 1);
  const y = (value: number) => 8 + (1 - value / top) * (height - bottom - 8);
  // A smooth line through the points: each segment a cubic curve with level handles.
  const line = (values: number[]) =>
    values
      .map((value, i) =>
        i === 0
          ? `M ${x(0)} ${y(value)}`
          : `C ${(x(i - 1) + x(i)) / 2} ${y(values[i - 1]!)} ${(x(i - 1) + x(i)) / 2} ${y(value)} ${x(i)} ${y(value)}`,
      )
      .join(' ');
  const issuedLine = line(series.map((p) => p.issued));
  const ticks = [0, 0.5, 1].map((share) => Math.round(top * share));
  return (
    <svg
      class="loyalty-chart"
      viewBox={`0 0 ${width} ${height}`}
      role="img"
      aria-label="Points issued and redeemed"
      onMouseLeave={() => setHovered(undefined)}
    >
      <defs>
        <linearGradient id="loyalty-issued-fill" x1="0" y1="0" x2="0" y2="1">
          <stop offset="0%" class="loyalty-fill-start" />
          <stop offset="100%" class="loyalty-fill-end" />
        </linearGradient>
      </defs>
      {ticks.map((tick) => (
        <g key={tick}>
          <line class="loyalty-grid" x1={left} x2={width - right} y1={y(tick)} y2={y(tick)} />
          <text class="loyalty-tick" x={left - 6} y={y(tick) + 4} text-anchor="end">
            {tick}pt
          </text>
        </g>
      ))}
      <path class="loyalty-issued-area" d={`${issuedLine} L ${x(2)} ${y(0)} L ${x(0)} ${y(0)} Z`} />
      <path class="loyalty-issued-line" d={issuedLine} />
      <path class="loyalty-redeemed-line" d={line(series.map((p) => p.redeemed))} />
      {series.map((point, i) => (
        <text key={point.name} class="loyalty-tick" x={x(i)} y={height - 6} text-anchor="middle">
          {point.name}
        </text>
      ))}
      {/* One band per point, from halfway to its neighbours, so that the lines and the points
          anywhere in it show that point's figures. */}
      {series.map((point, i) => {
        const from = i === 0 ? left : (x(i - 1) + x(i)) / 2;
        const to = i === series.length - 1 ? width - right : (x(i) + x(i + 1)) / 2;
        return (
          <rect
            key={point.name}
            class="loyalty-hover-band"
            x={from}
            y={0}
            width={to - from}
            height={height - bottom}
            onMouseEnter={() => setHovered(i)}
          />
        );
      })}
      {hovered !== undefined && (
        <>
          <line class="loyalty-hover-guide" x1={x(hovered)} x2={x(hovered)} y1={8} y2={height - bottom} />
          <circle class="loyalty-issued-dot" cx={x(hovered)} cy={y(series[hovered]!.issued)} r={5} />
          <circle class="loyalty-redeemed-dot" cx={x(hovered)} cy={y(series[hovered]!.redeemed)} r={5} />
          <ChartTooltip point={series[hovered]!} at={x(hovered)} />
        </>
      )}
    </svg>
  );
}
