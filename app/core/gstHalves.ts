// CGST and SGST of a GST amount, for billing and reports alike: each is half the GST to paise.
import { runCoreCommand } from './commands';

export const splitGst = (gst: number) => runCoreCommand('core.splitGst', { gst });
