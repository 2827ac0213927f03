// Text on a jsPDF page in Helvetica wherever Helvetica can encode it; the runs it cannot (₹,
// Devanagari) are drawn in an embedded Unicode font, loaded only for documents that need it.
import type { jsPDF } from 'jspdf';

export type Align = 'left' | 'center' | 'right';

export interface TextStyle {
  size: number;
  bold?: boolean;
  align?: Align;
}

const unicodeFamily = 'NotoSansDevanagari';

// The standard font writes one byte per character: printable ASCII and Latin-1.
const encodable = (character: string) => {
  const code = character.codePointAt(0)!;
  return (code >= 0x20 && code <= 0x7e) || (code >= 0xa0 && code <= 0xff);
};

export function needsUnicodeFont(texts: Iterable<string>): boolean {
  for (const text of texts) if (Array.from(text).some((character) => !encodable(character))) return true;
  return false;
}

// Consecutive characters that the same font draws.
export function fontRuns(text: string): { text: string; unicode: boolean }[] {
  const runs: { text: string; unicode: boolean }[] = [];
  for (const character of text) {
    const unicode = !encodable(character);
    const last = runs.at(-1);
    if (last && last.unicode === unicode) last.text += character;
    else runs.push({ text: character, unicode });
  }
  return runs;
}

export async function embedUnicodeFont(doc: jsPDF): Promise<void> {
  const { regular, bold } = await import('./unicodeFontFiles');
  for (const [file, dataUrl, style] of [
    [`${unicodeFamily}-Regular.ttf`, regular, 'normal'],
    [`${unicodeFamily}-Bold.ttf`, bold, 'bold'],
  ] as const) {
    doc.addFileToVFS(file, dataUrl.slice(dataUrl.indexOf(',') + 1));
    doc.addFont(file, unicodeFamily, style, undefined, 'Identity-H');
  }
}

function useFont(doc: jsPDF, unicode: boolean, style: TextStyle) {
  doc.setFont(unicode ? unicodeFamily : 'helvetica', style.bold ? 'bold' : 'normal');
  doc.setFontSize(style.size);
}

function measuredRuns(doc: jsPDF, text: string, style: TextStyle) {
  return fontRuns(text).map((run) => {
    useFont(doc, run.unicode, style);
    return { ...run, width: doc.getTextWidth(run.text) };
  });
}

// The width of `text` as drawText draws it, in the document's unit.
export function textWidth(doc: jsPDF, text: string, style: TextStyle): number {
  return measuredRuns(doc, text, style).reduce((sum, run) => sum + run.width, 0);
}

export function drawText(doc: jsPDF, text: string, x: number, y: number, style: TextStyle): void {
  const runs = measuredRuns(doc, text, style);
  const width = runs.reduce((sum, run) => sum + run.width, 0);
  let at = style.align === 'right' ? x - width : style.align === 'center' ? x - width / 2 : x;
  for (const run of runs) {
    useFont(doc, run.unicode, style);
    doc.text(run.text, at, y);
    at += run.width;
  }
}
