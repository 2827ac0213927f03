// The routed application: the screens by path in the address fragment, the role rule on every
// route, and the Ctrl keys that move between them.
import type { FunctionComponent } from 'preact';
import { useEffect, useMemo } from 'preact/hooks';
import { type Parser, Redirect, Route, Router, Switch, useLocation, useRouter } from 'wouter-preact';
import { useHashLocation } from 'wouter-preact/use-hash-location';
import { BillingPage } from './billing/BillingPage';
import { DeadStockPage } from './catalogue/DeadStockPage';
import { InventoryPage } from './catalogue/InventoryPage';
import { CustomerProfilePage } from './customers/CustomerProfilePage';
import { CustomersPage } from './customers/CustomersPage';
import { LoyaltyPage } from './customers/LoyaltyPage';
import { VipCustomersPage } from './customers/VipCustomersPage';
import { dialogWithFieldIsOpen } from './frame/Dialog';
import { useStore } from './frame/useStore';
import { AppLayout } from './layout/AppLayout';
import { mayOpen, registerPath, shortcutTarget } from './layout/navigation';
import { ExpensesPage } from './operations/ExpensesPage';
import { SalesmenPage } from './operations/SalesmenPage';
import { BulkLabelPrintPage } from './printing/BulkLabelPrintPage';
import { LabelPrintSettingsPage } from './printing/LabelPrintSettingsPage';
import { DashboardPage } from './reports/DashboardPage';
import { GstCompliancePage } from './reports/GstCompliancePage';
import { ProfitLossPage } from './reports/ProfitLossPage';
import { ReportsPage } from './reports/ReportsPage';
import { SettingsPage } from './settings/SettingsPage';
import { SessionStore } from './staff/SessionStore';

export interface AppRoute {
  path: string;
  screen: FunctionComponent<{ params: Record<string, string | undefined> }>;
}

const homePath = '/dashboard';

// Screens that open another screen name it by its id; the route is "/" and the id.
function useScreenNavigation(): (screen: string) => void {
  const [, navigate] = useLocation();
  return (screen) => navigate(`/${screen}`);
}

// A route joins this table with its screen; any other path falls to the dashboard.
export const appRoutes: readonly AppRoute[] = [
  { path: '/dashboard', screen: () => <DashboardPage onNavigate={useScreenNavigation()} /> },
  { path: '/billing', screen: BillingPage },
  { path: '/expenses', screen: ExpensesPage },
  { path: '/salesmen', screen: SalesmenPage },
  { path: '/inventory', screen: InventoryPage },
  { path: '/dead-stock', screen: DeadStockPage },
  { path: '/labels', screen: BulkLabelPrintPage },
  { path: '/settings/labels', screen: LabelPrintSettingsPage },
  { path: '/customers', screen: CustomersPage },
  { path: '/customers/vip', screen: VipCustomersPage },
  { path: '/customers/:id', screen: CustomerProfilePage },
  { path: '/loyalty', screen: LoyaltyPage },
  { path: '/reports/*?', screen: ReportsPage },
  { path: '/pnl', screen: ProfitLossPage },
  { path: '/gst', screen: GstCompliancePage },
  { path: '/settings', screen: SettingsPage },
];

const hasParameter = (path: string) => /[:*]/.test(path);

// Fixed paths are tried before paths with parameters, so /customers/vip never reads as an id.
export function RouteSwitch({ routes }: { routes: readonly AppRoute[] }) {
  const user = useStore(SessionStore, (state) => state.user);
  const ordered = [
    ...routes.filter((route) => !hasParameter(route.path)),
    ...routes.filter((route) => hasParameter(route.path)),
  ];
  return (
    <Switch>
      <Route key="index" path="/">
        <Redirect to={homePath} replace />
      </Route>
      {ordered.map(({ path, screen: Screen }) => (
        <Route key={path} path={path}>
          {(params: Record<string, string | undefined>) =>
            mayOpen(user, path) ? <Screen params={params} /> : <Redirect to={registerPath} replace />
          }
        </Route>
      ))}
      <Route key="elsewhere">
        <Redirect to={homePath} replace />
      </Route>
    </Switch>
  );
}

// One listener on the window, everywhere in the routed application, text fields included; none
// while a dialog with a field is open, even with the focus left on the page behind (a click on
// the overlay), so that a half-typed form is never left by a Ctrl key. A dialog that only shows
// (the shortcut help, a picture) lets them through.
function NavigationShortcuts() {
  const [path, navigate] = useLocation();
  const user = useStore(SessionStore, (state) => state.user);
  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if (dialogWithFieldIsOpen()) return;
      const target = shortcutTarget(event, path, user);
      if (!target) return;
      event.preventDefault();
      navigate(target);
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, [path, user, navigate]);
  return null;
}

// Paths name screens letter for letter: /INVENTORY is no screen and falls to the dashboard, as
// the sidebar and the breadcrumb, which compare paths exactly, already treat it.
const matchingCase =
  (parse: Parser): Parser =>
  (route, loose) => {
    const { pattern, keys } = parse(route, loose);
    return { pattern: new RegExp(pattern.source), keys };
  };

export function AppRoutes({ routes = appRoutes }: { routes?: readonly AppRoute[] }) {
  const { parser } = useRouter();
  const exactParser = useMemo(() => matchingCase(parser), [parser]);
  return (
    <Router hook={useHashLocation} parser={exactParser}>
      <NavigationShortcuts />
      <AppLayout>
        <RouteSwitch routes={routes} />
      </AppLayout>
    </Router>
  );
}
