import { render } from 'preact';
import { act } from 'preact/test-utils';
import { afterEach, describe, expect, it } from 'vitest';
import { CurrencyStore } from './CurrencyStore';
import { useCurrency } from './useCurrency';

function Price() {
  const { format, rateLine, lastUpdatedLabel } = useCurrency();
  return <p>{`${format(1000, { legacyDecimals: 2 })} | ${rateLine} | ${lastUpdatedLabel}`}</p>;
}

afterEach(() => CurrencyStore.setState(CurrencyStore.getInitialState()));

describe('useCurrency', () => {
  it('redraws the screen when the display currency or its rates change', async () => {
    const root = document.createElement('div');
    await act(() => render(<Price />, root));
    expect(root.textContent).toBe('₹1,000.00 | 1 INR = 1 INR | Never');
    await act(() => CurrencyStore.setState({ enabled: true, displayCurrency: 'USD', rates: { INR: 1 } }));
    expect(root.textContent).toBe('₹1,000.00 | 1 INR = — USD | Never');
    await act(() => CurrencyStore.setState({ rates: { INR: 1, USD: 0.012 }, lastUpdated: new Date().toISOString() }));
    expect(root.textContent).toBe('$12.00 | 1 INR = 0.0120 USD | Just now');
    await act(() => render(null, root));
  });
});
