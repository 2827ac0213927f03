// The core's bounds of the figures it stores, read once: a field's arrows stop where the core
// would refuse the figure.
import { runCoreCommand } from '../core/commands';

let bounds: { amount: number; quantity: number; percent: number } | undefined;

export function figureBounds() {
  bounds ??= runCoreCommand('core.figureBounds', {});
  return bounds;
}
