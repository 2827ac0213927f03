// Shown while the database opens. The shimmer animation belongs to the splash alone.
const shimmer = `@keyframes shimmer { from { transform: translateX(-100%); } to { transform: translateX(200%); } }`;

export function SplashScreen() {
  return (
    <div class="splash-screen">
      <style>{shimmer}</style>
      <div class="splash-logo">T</div>
      <div class="splash-text">Tillwick Enterprise</div>
      <div style={{ marginTop: '12px', fontSize: '13px', fontWeight: 500, color: 'var(--text-muted)' }}>
        Powered by SQLite 3.53 on WebAssembly
      </div>
      <div
        style={{
          position: 'absolute',
          bottom: '48px',
          width: '200px',
          height: '2px',
          borderRadius: '1px',
          overflow: 'hidden',
          background: 'var(--border-light)',
        }}
      >
        <div
          style={{
            width: '60%',
            height: '100%',
            background: 'var(--accent)',
            animation: 'shimmer 1.5s linear infinite',
          }}
        />
      </div>
    </div>
  );
}
