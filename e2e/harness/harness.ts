// A page for browser tests that reach the database layer directly, built from the real modules.
import { initDatabase, saveDatabase } from '../../app/database/persistence';
import { execute, queryAll } from '../../app/database/query';

declare global {
  interface Window {
    harness: {
      ready: Promise<void>;
      execute: typeof execute;
      queryAll: typeof queryAll;
      saveDatabase: typeof saveDatabase;
    };
  }
}

window.harness = { ready: initDatabase(), execute, queryAll, saveDatabase };
