import { render } from 'preact';
import { act } from 'preact/test-utils';
import { beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { BarcodeView, type BarcodeViewProps } from './BarcodeView';
import { installTestCanvas } from './testCanvas';

let root: HTMLElement;
const show = (props: BarcodeViewProps) => act(() => render(<BarcodeView {...props} />, root));
const failure = () => root.querySelector('.barcode-view-failure')?.textContent ?? null;
const drawn = () => {
  const box = root.querySelector<HTMLElement>('.barcode-view');
  return box !== null && !box.hidden && root.querySelector('canvas')!.width > 1;
};

beforeAll(installTestCanvas);
beforeEach(() => {
  root = document.createElement('div');
});

describe('BarcodeView', () => {
  it.each([
    { value: 'ABC-123', format: 'CODE128', fails: false },
    { value: 'ABC-123', format: 'CODE39', fails: false },
    { value: '8901234567890', format: 'EAN-13', fails: false },
    { value: '96385074', format: 'EAN-8', fails: false },
    { value: '036000291452', format: 'UPC-A', fails: false },
    { value: 'ABC-123', format: 'EAN-13', fails: true },
    { value: '8901234567891', format: 'EAN-13', fails: true }, // wrong check digit
    { value: 'ABC-123', format: 'XYZ', fails: true },
  ])('$value in $format', ({ value, format, fails }) => {
    show({ value, format });
    expect(failure()).toBe(fails ? `Invalid barcode: ${value}` : null);
    expect(drawn()).toBe(!fails);
  });

  it('draws once the value becomes valid, and shows nothing for an empty value', () => {
    show({ value: 'ABC-123', format: 'EAN-13' });
    expect(failure()).toBe('Invalid barcode: ABC-123');
    show({ value: '8901234567890', format: 'EAN-13' });
    expect(failure()).toBeNull();
    expect(drawn()).toBe(true);
    show({ value: '', format: 'EAN-13' });
    expect(root.innerHTML).toBe('');
  });

  it('follows scale, height and the text switch', () => {
    show({ value: 'ABC-123', scale: 1, height: 8, showText: false });
    const narrow = root.querySelector('canvas')!;
    const [width, height] = [narrow.width, narrow.height];
    show({ value: 'ABC-123', scale: 2, height: 8, showText: true });
    const wide = root.querySelector('canvas')!;
    expect(wide.width - 20).toBe((width - 20) * 2);
    expect(wide.height).toBeGreaterThan(height);
  });
});
