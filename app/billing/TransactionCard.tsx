// "Current Transaction": the cart's lines, the suggested products and the discard button.
import { ShoppingCart, Sparkles } from 'lucide-preact';
import { useStore } from '../frame/useStore';
import { CartStore } from './CartStore';
import { CartTable } from './CartTable';

export function TransactionCard({
  suggestions,
  onSuggestion,
}: {
  suggestions: string[];
  onSuggestion(name: string): void;
}) {
  const hasLines = useStore(CartStore, (state) => state.items.length > 0);
  return (
    <div class="card register-card transaction-card">
      <div class="transaction-head">
        <ShoppingCart size={16} />
        <span class="register-card-heading">Current Transaction</span>
        {hasLines && (
          <button class="btn btn-sm discard-bill" onClick={() => CartStore.getState().clearCart()}>
            Discard Bill
          </button>
        )}
      </div>
      {suggestions.length > 0 && (
        <div class="suggestion-strip">
          <Sparkles size={14} /> AI Suggests:
          {suggestions.map((name) => (
            <button key={name} class="btn btn-ghost btn-sm suggestion-chip" onClick={() => onSuggestion(name)}>
              + {name}
            </button>
          ))}
        </div>
      )}
      {hasLines ? (
        <CartTable />
      ) : (
        <div class="cart-empty">
          <ShoppingCart size={40} />
          <div class="cart-empty-title">Your cart is empty</div>
          <div>Search for products to start billing</div>
        </div>
      )}
    </div>
  );
}
