// The stock-alert bell: the low-stock count as a badge, and a panel listing the products that
// open the inventory screen.
import { Bell } from 'lucide-preact';
import { createPortal } from 'preact/compat';
import { useEffect, useRef, useState } from 'preact/hooks';
import { useLocation } from 'wouter-preact';
import { useStore } from '../frame/useStore';
import { LowStockStore, stockSeverity } from './LowStockStore';

// Where the open panel stands in the window: under the bell, aligned with its right edge.
interface PanelPlace {
  top: number;
  right: number;
}

export function StockAlertBell() {
  const [place, setPlace] = useState<PanelPlace>();
  const [, navigate] = useLocation();
  const { count, products, prevCount } = useStore(LowStockStore, (state) => ({
    count: state.lowStockCount,
    products: state.lowStockProducts,
    prevCount: state.prevCount,
  }));
  const badge = useRef<HTMLSpanElement>(null);
  const button = useRef<HTMLButtonElement>(null);

  // A rise above a count already shown plays the pulse again; a first badge just appears.
  useEffect(() => {
    const element = badge.current;
    if (!element || !(count > prevCount && prevCount > 0)) return;
    element.classList.remove('notif-badge--pulse');
    void element.offsetWidth;
    element.classList.add('notif-badge--pulse');
  }, [count, prevCount]);

  function close() {
    setPlace(undefined);
  }

  function toggle() {
    if (place || !button.current) return close();
    const box = button.current.getBoundingClientRect();
    setPlace({ top: box.bottom + 8, right: document.documentElement.clientWidth - box.right });
  }

  function openInventory() {
    close();
    navigate('/inventory');
  }

  return (
    <div class="dropdown stock-alerts">
      <button
        ref={button}
        type="button"
        class="btn btn-ghost btn-icon"
        aria-label="Stock Alerts"
        aria-expanded={place !== undefined}
        onClick={toggle}
      >
        <Bell size={18} />
        {count > 0 && (
          <span ref={badge} class="notif-badge notif-badge--pulse">
            {count}
          </span>
        )}
      </button>
      {/* Drawn on the body, above the sidebar and the top bar, so that its backdrop covers the
          whole window whatever the top bar's stacking and filters. */}
      {place &&
        createPortal(
          <>
            <div class="dropdown-backdrop" onClick={close} />
            <div class="dropdown-menu stock-alerts-menu" style={{ top: `${place.top}px`, right: `${place.right}px` }}>
              <div class="stock-alerts-header">Stock Alerts {count > 0 && `(${count})`}</div>
              <div class="stock-alerts-list">
                {products.length === 0 ? (
                  <div class="stock-alerts-empty">All products are well-stocked ✓</div>
                ) : (
                  products.map((product) => {
                    const severity = stockSeverity(product);
                    return (
                      <div
                        key={product.id}
                        class={`dropdown-item stock-alert stock-alert--${severity}`}
                        onClick={openInventory}
                      >
                        <div class="stock-alert-line">
                          <span class="stock-alert-dot" />
                          <span class="stock-alert-name">{product.name}</span>
                          <span class="stock-alert-level">
                            {severity === 'critical' ? 'OUT OF STOCK' : `${product.stock_quantity} left`}
                          </span>
                        </div>
                        <div class="stock-alert-detail">
                          Reorder at {product.reorder_point} • {product.category}
                        </div>
                      </div>
                    );
                  })
                )}
              </div>
              {count > 0 && (
                <div class="stock-alerts-footer">
                  <button type="button" class="btn btn-ghost btn-sm" onClick={openInventory}>
                    Manage Inventory
                  </button>
                </div>
              )}
            </div>
          </>,
          document.body,
        )}
    </div>
  );
}
