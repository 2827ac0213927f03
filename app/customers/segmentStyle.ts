// The class of a segment's chip: the known segments by name, anything else the fallback look.
import type { CustomerSegment } from '../database/records';

const segments: readonly CustomerSegment[] = ['New', 'VIP', 'Regular', 'At-Risk', 'Lapsed'];

export function segmentClass(segment: string | null | undefined, fallback: 'new' | 'other' = 'other'): string {
  if (segments.includes(segment as CustomerSegment)) return `segment-${segment!.toLowerCase()}`;
  return fallback === 'new' ? 'segment-new' : 'segment-other';
}
