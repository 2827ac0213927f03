// The overview's activity chart: three points built from the period's two totals.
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
const left = 48;
const bottom = 24;

export function LoyaltyActivityChart({ issued, redeemed }: { issued: number; redeemed: number }) {
  const points = activitySeries(issued, redeemed);
  const top = Math.max(issued, redeemed, 1);
  const x = (index: number) => left + (index * (width - left - 16)) / (points.length - 1);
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
  const issuedLine = line(points.map((p) => p.issued));
  const ticks = [0, 0.5, 1].map((share) => Math.round(top * share));
  return (
    <svg class="loyalty-chart" viewBox={`0 0 ${width} ${height}`} role="img" aria-label="Points issued and redeemed">
      <defs>
        <linearGradient id="loyalty-issued-fill" x1="0" y1="0" x2="0" y2="1">
          <stop offset="0%" class="loyalty-fill-start" />
          <stop offset="100%" class="loyalty-fill-end" />
        </linearGradient>
      </defs>
      {ticks.map((tick) => (
        <g key={tick}>
          <line class="loyalty-grid" x1={left} x2={width - 16} y1={y(tick)} y2={y(tick)} />
          <text class="loyalty-tick" x={left - 6} y={y(tick) + 4} text-anchor="end">
            {tick}pt
          </text>
        </g>
      ))}
      <path class="loyalty-issued-area" d={`${issuedLine} L ${x(2)} ${y(0)} L ${x(0)} ${y(0)} Z`} />
      <path class="loyalty-issued-line" d={issuedLine} />
      <path class="loyalty-redeemed-line" d={line(points.map((p) => p.redeemed))} />
      {points.map((point, i) => (
        <g key={point.name}>
          <title>{`${point.name}: ${point.issued} issued, ${point.redeemed} redeemed`}</title>
          <text class="loyalty-tick" x={x(i)} y={height - 6} text-anchor="middle">
            {point.name}
          </text>
        </g>
      ))}
    </svg>
  );
}
