// The register's product search: the box's text as typed, the search once the keys pause, Enter
// on an exact code or a lone match, and a scanner's bursts. A burst that names a product adds it,
// and its characters are taken back out of whichever register field they landed in. In a field
// that takes codes (the coupon box, the customer box) any other burst is that field's own (a
// coupon, a loyalty card, a phone typed quickly), and its Enter applies it there; from the other
// fields (the search box, a line's field, the cash, the quick-add filter, the registration form)
// it is taken back out too, with the refusal shown.
import { useEffect, useRef, useState } from 'preact/hooks';
import { type Product, getAllProducts, searchProducts } from '../catalogue/productService';
import { scannerThresholdMs } from './barcodeScanner';
import { type CartLine, CartStore, type EditedLineField } from './CartStore';
import { addProductToCart, productForScannedCode, productNamedBy } from './register';
import { useBarcodeScanner } from './useBarcodeScanner';

export type RegisterSearch = ReturnType<typeof useRegisterSearch>;

// A register field whose own codes a scanner may type: it carries `data-takes-codes`.
export const takesCodes = (target: EventTarget | null) =>
  target instanceof HTMLElement && target.dataset.takesCodes !== undefined;

export function useRegisterSearch() {
  const searchBox = useRef<HTMLInputElement>(null);
  const [search, setSearch] = useState('');
  const [results, setResults] = useState<Product[]>([]);
  const searchRequest = useRef(0);
  // The box's text as typed, ahead of the search that waits for the keys to pause.
  const typedSearch = useRef('');
  const pendingSearch = useRef<ReturnType<typeof setTimeout>>();
  // The cart, the text of the field the keys went to and the line field being edited, as they
  // were when the latest burst of keys began; and whether a scan just took an Enter.
  const beforeBurst = useRef<CartLine[]>([]);
  const fieldBeforeBurst = useRef<{ field: HTMLInputElement; text: string; line: EditedLineField | null }>();
  const scanTookEnter = useRef(false);
  // The latest burst into a field that takes codes, and whether it named a product.
  const codeFieldScan = useRef<{ field: EventTarget | null; namedProduct: Promise<boolean> }>();

  useEffect(() => () => clearTimeout(pendingSearch.current), []);

  function focusSearch() {
    searchBox.current?.focus();
  }

  async function changeSearch(text: string) {
    clearTimeout(pendingSearch.current);
    pendingSearch.current = undefined;
    typedSearch.current = text;
    setSearch(text);
    const request = ++searchRequest.current;
    const found = text.trim() === '' ? (await getAllProducts()).slice(0, 10) : await searchProducts(text);
    if (request === searchRequest.current) setResults(found);
    return found;
  }

  // A scanner's keys come closer together than the scanner's threshold, and each would wait
  // behind a search and a redraw; the search runs once the keys pause, as a person's do.
  function typeSearch(text: string) {
    typedSearch.current = text;
    clearTimeout(pendingSearch.current);
    pendingSearch.current = setTimeout(() => void changeSearch(typedSearch.current), scannerThresholdMs);
  }

  function clearSearch() {
    clearTimeout(pendingSearch.current);
    pendingSearch.current = undefined;
    searchRequest.current++;
    typedSearch.current = '';
    if (searchBox.current) searchBox.current.value = '';
    setSearch('');
    // Kept when already empty: each scan clears the box, and a new empty list would redraw the
    // whole register once more before the scanned line can be drawn.
    setResults((shown) => (shown.length === 0 ? shown : []));
  }

  function add(product: Product) {
    if (!addProductToCart(product)) return;
    clearSearch();
    focusSearch();
  }

  async function onSearchEnter(event: KeyboardEvent) {
    const text = typedSearch.current;
    if (event.key !== 'Enter' || scanTookEnter.current || !text.trim()) return;
    const found = pendingSearch.current === undefined ? results : await changeSearch(text);
    const exact = found.find((product) => product.barcode === text.trim());
    if (exact) add(exact);
    else if (found.length === 1) add(found[0]);
  }

  // A burst that landed in the search box leaves no characters there. Any other field gets the
  // text it had back (a held line field its typed figure too, which the burst's Enter then hands
  // over as the person's own Enter would), and a line its figures.
  function undoBurstTyping(target: EventTarget | null) {
    if (!(target instanceof HTMLInputElement)) return;
    if (target === searchBox.current) {
      clearSearch();
      return;
    }
    const field = fieldBeforeBurst.current;
    if (field?.field !== target) return;
    const before = field.line && beforeBurst.current.find((line) => line.product_id === field.line!.productId);
    if (before) {
      const store = CartStore.getState();
      store.updateQuantity(before.product_id, before.quantity);
      store.updateSellingPrice(before.product_id, before.selling_price);
      store.updateDiscount(before.product_id, before.discount);
    }
    if (target.value === field.text) return;
    target.value = field.text;
    target.dispatchEvent(new Event('input', { bubbles: true }));
  }

  useBarcodeScanner({
    minLength: 6,
    onCodeStart: (target) => {
      beforeBurst.current = CartStore.getState().items;
      fieldBeforeBurst.current =
        target instanceof HTMLInputElement
          ? { field: target, text: target.value, line: CartStore.getState().editing }
          : undefined;
    },
    onScan: (code, target) => {
      if (takesCodes(target)) {
        const namedProduct = productNamedBy(code).then((product) => {
          if (!product) return false;
          undoBurstTyping(target);
          add(product);
          return true;
        });
        codeFieldScan.current = { field: target, namedProduct };
        return;
      }
      scanTookEnter.current = true;
      setTimeout(() => (scanTookEnter.current = false), 0);
      undoBurstTyping(target);
      void productForScannedCode(code).then((product) => product && add(product));
    },
  });

  return {
    searchBox,
    search,
    results,
    typed: typedSearch.current,
    typeSearch,
    changeSearch,
    onSearchEnter,
    add,
    focusSearch,
    scanTookEnter: () => scanTookEnter.current,
    // For an Enter in a field that takes codes: whether the burst it ended named a product
    // (which the register then adds), none when the Enter ended no burst.
    burstNamedProduct(field: EventTarget | null): Promise<boolean> | undefined {
      const scan = codeFieldScan.current;
      if (scan?.field !== field) return undefined;
      codeFieldScan.current = undefined;
      return scan.namedProduct;
    },
  };
}
