// Stands where the signed-in application will be, until its screens exist.
export function PlaceholderScreen() {
  return (
    <main class="placeholder-screen" style={{ padding: '48px', fontFamily: 'system-ui, sans-serif' }}>
      <h1 style={{ margin: 0 }}>Tillwick</h1>
      <p>The till is ready.</p>
    </main>
  );
}
