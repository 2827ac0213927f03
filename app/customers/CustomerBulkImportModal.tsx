// Bulk import of customers from a CSV file: choose, preview, import, and the log of every row.
import { CheckCircle2, Download, FileText, Upload, X, XCircle } from 'lucide-preact';
import { useEffect, useRef, useState } from 'preact/hooks';
import { Dialog } from '../frame/Dialog';
import { downloadFile } from '../frame/downloadFile';
import { errorMessage } from '../frame/errorMessage';
import { showToast } from '../frame/toast';
import { LazyRowsSentinel } from '../frame/LazyRowsSentinel';
import { useLazyRows } from '../frame/useLazyRows';
import {
  type CustomerCsvPreview,
  type ImportLogEntry,
  customerCsvText,
  importCustomerCsv,
  previewCustomerCsv,
} from './customerService';

export type ImportStage = 'idle' | 'parsing' | 'ready' | 'importing' | 'done';

// The columns the import reads, and nothing it would drop.
export const sampleCustomersCsv = [
  'name,phone,email,dob,anniversary',
  'Anita Rao,9876543210,anita.rao@example.in,1990-05-14,',
  'Vikram Shah,9123456780,vikram.shah@example.in,1985-11-02,2012-02-20',
].join('\n');

interface CustomerBulkImportModalProps {
  onComplete: () => void;
  onClose: () => void;
}

export function CustomerBulkImportModal({ onComplete, onClose }: CustomerBulkImportModalProps) {
  const [file, setFile] = useState<File | null>(null);
  const [preview, setPreview] = useState<CustomerCsvPreview | null>(null);
  const [stage, setStage] = useState<ImportStage>('idle');
  const [log, setLog] = useState<ImportLogEntry[]>([]);
  const [counts, setCounts] = useState({ imported: 0, failed: 0 });
  const [progress, setProgress] = useState({ done: 0, total: 0 });
  const chooser = useRef<HTMLInputElement>(null);
  const closed = useRef(new AbortController());
  const { visible: shownLog, hasMore: moreLog, sentinel: logEnd } = useLazyRows(log);

  // A closed dialog stops its import; the rows imported so far stay.
  useEffect(() => () => closed.current.abort(), []);

  async function choose(chosen: File | undefined) {
    if (!chosen) return;
    if (!chosen.name.endsWith('.csv')) {
      showToast('Only .csv files are accepted', 'error');
      return;
    }
    setFile(chosen);
    setStage('parsing');
    setLog([]);
    setCounts({ imported: 0, failed: 0 });
    try {
      setPreview(await previewCustomerCsv(await customerCsvText(chosen)));
      setStage('ready');
    } catch (error) {
      // The core's refusal names the row and what to mend in it; the file's encoding has its own.
      showToast(errorMessage(error, 'Failed to parse CSV — check file structure'), 'error');
      setStage('idle');
    }
  }

  async function start() {
    if (!file) return;
    setStage('importing');
    setProgress({ done: 0, total: 0 });
    try {
      const result = await importCustomerCsv(await customerCsvText(file), {
        onProgress: (done, total) => setProgress({ done, total }),
        signal: closed.current.signal,
      });
      setLog(result.log);
      setCounts({ imported: result.imported, failed: result.failed });
      setStage('done');
      if (result.imported > 0) {
        const failed = result.failed > 0 ? `, ${result.failed} failed` : '';
        showToast(`Imported ${result.imported} customer${result.imported === 1 ? '' : 's'}${failed}`, 'success');
        onComplete();
      }
    } catch (error) {
      showToast(errorMessage(error), 'error');
      setStage('idle');
    }
  }

  function changeFile() {
    setFile(null);
    setPreview(null);
    setStage('idle');
  }

  return (
    <Dialog label="Bulk Import Customers" class="customer-import-dialog" onOverlayClick={onClose}>
      <div class="customer-import-header">
        <h2 class="customer-dialog-title">
          <Upload size={18} /> Bulk Import Customers
        </h2>
        <button class="btn btn-ghost btn-icon" aria-label="Close" onClick={onClose}>
          <X size={16} />
        </button>
      </div>
      <div class="customer-import-body">
        {stage === 'idle' ? (
          <div
            class="customer-drop-area"
            onClick={() => chooser.current?.click()}
            onDragOver={(event) => event.preventDefault()}
            onDrop={(event) => {
              event.preventDefault();
              void choose(event.dataTransfer?.files[0]);
            }}
          >
            <Upload size={28} />
            <div class="customer-drop-title">Click or drop a .csv file</div>
            <div class="customer-hint">
              Required columns: <strong>name</strong>, <strong>phone</strong> — Optional: email, dob, anniversary
            </div>
            <input
              ref={chooser}
              type="file"
              accept=".csv"
              class="customer-file-input"
              onChange={(event) => void choose((event.currentTarget as HTMLInputElement).files?.[0])}
            />
          </div>
        ) : (
          <>
            <div class="card customer-import-file">
              <FileText size={18} />
              <div class="customer-import-file-name">
                <div>{file?.name}</div>
                <div class="customer-hint">{((file?.size ?? 0) / 1024).toFixed(1)} KB</div>
              </div>
              {(stage === 'parsing' || stage === 'ready') && (
                <button class="btn btn-ghost btn-sm" onClick={changeFile}>
                  Change File
                </button>
              )}
            </div>
            {preview && preview.rows.length > 0 && stage !== 'done' && (
              <div class="customer-import-section">
                <div class="customer-import-caption">DATA PREVIEW (TOP 5 ROWS)</div>
                <div class="table-wrap">
                  <table class="customer-preview-table">
                    <thead>
                      <tr>
                        {preview.header.map((name) => (
                          <th key={name}>{name}</th>
                        ))}
                      </tr>
                    </thead>
                    <tbody>
                      {preview.rows.map((row, index) => (
                        <tr key={index}>
                          {preview.header.map((name) => (
                            <td key={name}>{row[name]}</td>
                          ))}
                        </tr>
                      ))}
                    </tbody>
                  </table>
                </div>
              </div>
            )}
            {stage === 'importing' && progress.total > 0 && (
              <div class="customer-import-section">
                <div class="customer-import-caption">
                  {progress.done.toLocaleString()} of {progress.total.toLocaleString()} rows
                </div>
                <progress class="customer-import-progress" value={progress.done} max={progress.total} />
              </div>
            )}
            {stage === 'done' && (
              <div class="customer-import-counts">
                <div class="customer-import-count imported">
                  <div class="stat-value">{counts.imported}</div>
                  <div class="stat-label">Records Imported</div>
                </div>
                <div class={`customer-import-count ${counts.failed > 0 ? 'failed' : ''}`}>
                  <div class="stat-value">{counts.failed}</div>
                  <div class="stat-label">Failed Rows</div>
                </div>
              </div>
            )}
            {log.length > 0 && (
              <div class="customer-import-section">
                <div class="customer-import-caption">IMPORT LOG ({log.length} entries)</div>
                <div class="customer-import-log">
                  {shownLog.map((entry) => (
                    <div key={entry.row} class={`customer-log-entry ${entry.status}`}>
                      {entry.status === 'success' ? <CheckCircle2 size={14} /> : <XCircle size={14} />}
                      <span>{entry.message}</span>
                    </div>
                  ))}
                  {moreLog && <LazyRowsSentinel sentinel={logEnd} class="customer-log-more" />}
                </div>
              </div>
            )}
          </>
        )}
        <p class="customer-import-note">
          Duplicate phone numbers will fail import. Only <strong>.csv</strong> files are accepted.
        </p>
      </div>
      <div class="customer-import-footer">
        <button
          class="btn btn-ghost"
          onClick={() => downloadFile([sampleCustomersCsv], 'sample_customers.csv', 'text/csv')}
        >
          <Download size={14} /> Download Sample CSV
        </button>
        <div class="customer-dialog-actions">
          <button class="btn btn-secondary" onClick={onClose}>
            {stage === 'done' ? 'Close' : 'Cancel'}
          </button>
          {stage !== 'done' && (
            <button class="btn btn-primary" disabled={stage !== 'ready' || !file} onClick={() => void start()}>
              <Upload size={14} /> {stage === 'importing' ? 'Importing...' : 'Start Import'}
            </button>
          )}
        </div>
      </div>
    </Dialog>
  );
}
