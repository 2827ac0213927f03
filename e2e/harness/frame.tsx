// A page for browser tests of the frame's services that no built screen shows yet: toasts on
// demand and the exchange-rate status, under the application's style sheet and policy.
import { render } from 'preact';
import '../../app/styles/index.css';
import { showToast } from '../../app/frame/toast';
import { ToastContainer } from '../../app/frame/ToastContainer';
import { useCurrency } from '../../app/frame/useCurrency';

function FrameServices() {
  const { status, lastUpdatedLabel, refreshing, refreshNow } = useCurrency();
  return (
    <main class="page-wrapper frame-services">
      <div class="stat-card-glass">
        <div class="stat-label">Exchange rates</div>
        <div class="stat-value rates-status">{status}</div>
        <div class="page-subtitle">{lastUpdatedLabel}</div>
      </div>
      <button class="btn btn-primary" onClick={() => showToast('The till is ready.', 'success')}>
        Show a toast
      </button>{' '}
      <button class="btn btn-secondary" disabled={refreshing} onClick={() => void refreshNow()}>
        Refresh rates
      </button>
      <ToastContainer />
    </main>
  );
}

render(<FrameServices />, document.getElementById('root')!);
