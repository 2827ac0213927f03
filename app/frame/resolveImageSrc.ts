// Turns a stored picture reference into an address the picture element may load.
import { isDesktopHost } from '../core/host';

const loadableSchemes = ['data:', 'http://', 'https://', 'blob:'];

export async function resolveImageSrc(path: string): Promise<string> {
  if (path.trim() === '') return '';
  if (!isDesktopHost() || loadableSchemes.some((scheme) => path.startsWith(scheme))) return path;
  // A local file path inside the host: never made into an address that serves local files,
  // so the built-in picture shows.
  return '';
}
