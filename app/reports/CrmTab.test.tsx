import { render } from 'preact';
import { act } from 'preact/test-utils';
import { describe, expect, it } from 'vitest';
import { CrmTab } from './CrmTab';

describe('CrmTab', () => {
  it("counts the redeemers and prices their points at the shop's point value", () => {
    const root = document.createElement('div');
    act(() =>
      render(
        <CrmTab
          tags={[{ name: 'VIP (High Value & Freq)', value: 3, color: 'var(--green)' }]}
          redeemers={[
            { name: 'Asha', points: 400, count: 2 },
            { name: 'Ravi', points: 120, count: 1 },
          ]}
          rupeesPerPoint={0.25}
          money={(amount) => `₹${amount}`}
        />,
        root,
      ),
    );
    const value = (name: string) => root.querySelector(`[data-figure="${name}"] .stat-value`)?.textContent;
    expect([value('redeemers'), value('redeemed')]).toEqual(['2', '520 pts']);
    const rows = [...root.querySelectorAll('tbody tr')].map((tr) => [...tr.children].map((td) => td.textContent));
    expect(rows).toEqual([
      ['Asha', '400 pts', '₹100'],
      ['Ravi', '120 pts', '₹30'],
    ]);
    expect(root.querySelector('.outlay-line')?.textContent).toBe('VIP (High Value & Freq)3 accounts');
    act(() => render(null, root));
  });
});
