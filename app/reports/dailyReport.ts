// The daily report's text and its desktop notification.
import { getSalesmanPerformance, getTodayStats, getTopProducts } from '../billing/billService';
import { getLowStockProducts } from '../catalogue/productService';
import { formatCurrency } from '../frame/CurrencyStore';
import { indianDateText } from '../frame/localTime';

const money = (amount: number | null | undefined) => formatCurrency(amount ?? 0, { legacyDecimals: 0 });

export async function buildDailyReport(): Promise<string> {
  const stats = await getTodayStats();
  const salesmen = await getSalesmanPerformance();
  const products = await getTopProducts();
  const lowStock = (await getLowStockProducts()).length;
  const lines = [
    `📊 Daily Report — ${indianDateText(new Date())}`,
    `💰 Total Sales: ${money(stats?.total_sales)}`,
    `🧾 Bills: ${stats?.total_bills ?? 0} | Avg: ${money(stats?.avg_bill)}`,
    `💸 Total Commission: ${money(stats?.total_commission)}`,
  ];
  const [top] = salesmen;
  if (top)
    lines.push(
      `🏆 Top Salesman: ${top.salesman_name} — ${money(top.total_sales)} (Commission: ${money(top.commission_earned)})`,
    );
  const [product] = products;
  if (product) lines.push(`📦 Top Product: ${product.product_name} (${product.total_qty} units)`);
  lines.push(
    lowStock === 0
      ? '✅ All stock levels healthy'
      : `\u26a0\ufe0f ${lowStock} ${lowStock === 1 ? 'item' : 'items'} low on stock`,
  );
  return lines.join('\n');
}

function notify(title: string, body: string, focusOnClick: boolean): void {
  const notification = new Notification(title, { body, icon: '/favicon.ico' });
  if (focusOnClick) notification.onclick = () => window.focus();
}

export async function showDesktopNotification(title: string, body: string): Promise<void> {
  if (typeof Notification === 'undefined') return;
  if (Notification.permission === 'granted') notify(title, body, true);
  else if (Notification.permission === 'default' && (await Notification.requestPermission()) === 'granted')
    notify(title, body, false);
}
