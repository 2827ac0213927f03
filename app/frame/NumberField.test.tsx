import { render } from 'preact';
import { act } from 'preact/test-utils';
import { useState } from 'preact/hooks';
import { beforeEach, describe, expect, it } from 'vitest';
import { NumberField } from './NumberField';
import { decimalOf, wholeNumberIn } from './numberText';
import { settle, testScreen } from '../testScreen';

const { root } = testScreen();

const decimal = decimalOf;
const wholeOrOne = (text: string) => wholeNumberIn(text) || 1;

let held: number;
let setHeld: (value: number) => void;
let answers: number[];
const field = () => root.querySelector('input')!;

// A screen holding one figure; `accept` decides whether a handed-over figure is taken.
function Screen(props: {
  read(text: string): number;
  hold?: boolean;
  step?: number;
  accept?(value: number): Promise<boolean>;
}) {
  const [value, setValue] = useState(0);
  held = value;
  setHeld = setValue;
  return (
    <NumberField
      value={value}
      read={props.read}
      holdUntilDone={props.hold}
      step={props.step}
      onValue={async (figure) => {
        answers.push(figure);
        if (!props.accept || (await props.accept(figure))) setValue(figure);
      }}
    />
  );
}

// Key by key: each key's text reaches the field as the browser leaves it.
function type(keys: string) {
  for (const key of keys) {
    const input = field();
    act(() => {
      input.value = key === '\b' ? input.value.slice(0, -1) : input.value + key;
      input.dispatchEvent(new Event('input', { bubbles: true }));
    });
  }
}
const press = (key: string) =>
  act(() => void field().dispatchEvent(new KeyboardEvent('keydown', { key, bubbles: true })));

beforeEach(() => {
  answers = [];
});

describe('NumberField', () => {
  it.each([
    ['\b12.50', '12.50', 12.5],
    ['\b7.25', '7.25', 7.25],
    ['\b\b', '', 0],
  ])('keeps the typed text of %j as %j while the screen holds %d', (keys, text, value) => {
    act(() => render(<Screen read={decimal} />, root));
    type(keys);
    expect(field().value).toBe(text);
    expect(held).toBe(value);
  });

  it('keeps every key when the keys come faster than the screen settles', async () => {
    act(() => render(<Screen read={decimal} />, root));
    for (const key of '\b612.5') {
      const input = field();
      input.value = key === '\b' ? input.value.slice(0, -1) : input.value + key;
      input.dispatchEvent(new Event('input', { bubbles: true }));
      // The next key is a task of its own: the render has run, the screen's effects may not have.
      await new Promise((resolve) => setTimeout(resolve, 0));
    }
    await settle();
    expect([field().value, held]).toEqual(['612.5', 612.5]);
  });

  it('keeps a cleared quantity empty while the rule reads it as 1, so the next digit is not appended to 1', () => {
    act(() => render(<Screen read={wholeOrOne} />, root));
    act(() => setHeld(1));
    type('\b5');
    expect(field().value).toBe('5');
    expect(held).toBe(5);
  });

  it('keeps every key of typing faster than the screen paints', async () => {
    act(() => render(<Screen read={decimal} />, root));
    // Each key is drawn (a microtask later) but the next one comes before the paint.
    field().value = '';
    for (const key of '1000') {
      const input = field();
      input.value += key;
      input.dispatchEvent(new Event('input', { bubbles: true }));
      await Promise.resolve();
    }
    await settle();
    expect(field().value).toBe('1000');
    expect(held).toBe(1000);
  });

  it('shows a value the screen sets itself, such as a reset after a save', () => {
    act(() => render(<Screen read={decimal} />, root));
    type('500.5');
    act(() => setHeld(0));
    expect(field().value).toBe('0');
  });

  it('holds the typed figure until Enter, then hands it over once', async () => {
    act(() => render(<Screen read={decimal} hold />, root));
    type('\b600');
    expect(answers).toEqual([]);
    expect(held).toBe(0);
    press('Enter');
    await settle();
    expect(answers).toEqual([600]);
    expect(held).toBe(600);
    expect(field().value).toBe('600');
  });

  it('puts the old value back when the screen refuses the figure, and hands over on leaving', async () => {
    act(() => render(<Screen read={decimal} hold accept={async () => false} />, root));
    type('\b45');
    act(() => void field().dispatchEvent(new FocusEvent('blur')));
    await settle();
    expect(answers).toEqual([45]);
    expect(held).toBe(0);
    expect(field().value).toBe('0');
  });

  it('steps with the arrow keys and hands each step over', () => {
    act(() => render(<Screen read={decimal} step={0.5} />, root));
    act(() => setHeld(2));
    press('ArrowUp');
    press('ArrowUp');
    expect([field().value, held]).toEqual(['3', 3]);
    press('ArrowDown');
    expect([field().value, held]).toEqual(['2.5', 2.5]);
  });

  it('shows the figure used once the field is left, and keeps a text that already shows it', () => {
    act(() => render(<Screen read={wholeOrOne} />, root));
    act(() => setHeld(4));
    type('\b0');
    expect([field().value, held]).toEqual(['0', 1]);
    act(() => void field().dispatchEvent(new FocusEvent('blur')));
    expect(field().value).toBe('1');
    act(() => render(<Screen read={decimal} />, root));
    type('\b1,250');
    act(() => void field().dispatchEvent(new FocusEvent('blur')));
    expect([field().value, held]).toEqual(['1,250', 1250]);
  });
});
