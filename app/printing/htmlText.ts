// Stored values go into print pages as text: these four characters would otherwise be markup.
const entities: Record<string, string> = { '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;' };

export function escapeHtml(value: unknown): string {
  return String(value ?? '').replace(/[&<>"]/g, (character) => entities[character]);
}
