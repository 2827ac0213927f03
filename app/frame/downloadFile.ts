// Hands text (or parts of a file, such as a byte-order mark and text) to the browser as a file to save.
export function downloadFile(content: string | BlobPart[], name: string, type: string): void {
  const parts = typeof content === 'string' ? [content] : content;
  const url = URL.createObjectURL(new Blob(parts, { type }));
  const link = document.createElement('a');
  link.href = url;
  link.download = name;
  link.click();
  URL.revokeObjectURL(url);
}
