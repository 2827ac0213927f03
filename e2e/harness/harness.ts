// A page for browser tests that reach the database layer directly, built from the real modules.
import { createBill } from '../../app/billing/billService';
import { exportImage, openImage } from '../../app/core/core';
import { initDatabase, saveDatabase } from '../../app/database/persistence';
import { execute, queryAll } from '../../app/database/query';
import { indexedDbCopy, localStorageCopy } from '../../app/database/storedCopies';
import { buildGstr1JsonText } from '../../app/reports/gstService';
import { SessionStore } from '../../app/staff/SessionStore';
import { createUser, updateUserPin } from '../../app/staff/users';

const login = (pin: string) => SessionStore.getState().login(pin);

declare global {
  interface Window {
    harness: {
      ready: Promise<void>;
      execute: typeof execute;
      queryAll: typeof queryAll;
      saveDatabase: typeof saveDatabase;
      createUser: typeof createUser;
      updateUserPin: typeof updateUserPin;
      login: typeof login;
      openImage: typeof openImage;
      exportImage: typeof exportImage;
      copies: { indexedDb: typeof indexedDbCopy; localStorage: typeof localStorageCopy };
      createBill: typeof createBill;
      buildGstr1JsonText: typeof buildGstr1JsonText;
    };
  }
}

window.harness = {
  ready: initDatabase(),
  execute,
  queryAll,
  saveDatabase,
  createUser,
  updateUserPin,
  login,
  openImage,
  exportImage,
  copies: { indexedDb: indexedDbCopy, localStorage: localStorageCopy },
  createBill,
  buildGstr1JsonText,
};
