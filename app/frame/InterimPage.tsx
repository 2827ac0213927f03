// A screen's heading and whatever the root gives it, standing on a route until that route's
// own screen is built.
import type { ComponentChildren } from 'preact';

export function InterimPage({ title, children }: { title: string; children?: ComponentChildren }) {
  return (
    <main class="page-wrapper interim-page">
      <div class="page-header">
        <h1 class="page-title">{title}</h1>
      </div>
      {children}
    </main>
  );
}
