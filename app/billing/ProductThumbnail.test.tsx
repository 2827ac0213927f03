import { render } from 'preact';
import { act } from 'preact/test-utils';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { ProductThumbnail } from './ProductThumbnail';
import { testScreen } from '../testScreen';

const { root } = testScreen();

vi.mock('../catalogue/useProductImageUrl', () => ({ useProductImageUrl: () => 'blob:picture' }));

let rowClicks: number;
// Pressed and released on the same element, as a person's click is.
const click = (selector: string) =>
  act(() => {
    const element = root.querySelector(selector) as HTMLElement;
    element.dispatchEvent(new MouseEvent('mousedown', { bubbles: true }));
    element.click();
  });

beforeEach(() => {
  rowClicks = 0;
  // As in the search list, whose row adds the product when clicked.
  act(() =>
    render(
      <div class="row" onClick={() => rowClicks++}>
        <ProductThumbnail imageKey="p1" />
      </div>,
      root,
    ),
  );
});

describe('ProductThumbnail', () => {
  it.each(['.picture-overlay', '.picture-overlay img'])(
    'opens the picture full-window and closes it on a click on %s, never clicking the row',
    (closer) => {
      click('img.product-thumb');
      expect(root.querySelector('[role="dialog"] img')?.getAttribute('src')).toBe('blob:picture');
      click('[role="dialog"]');
      expect(root.querySelector('[role="dialog"]')).not.toBeNull();
      click(closer);
      expect(root.querySelector('[role="dialog"]')).toBeNull();
      expect(rowClicks).toBe(0);
    },
  );
});
