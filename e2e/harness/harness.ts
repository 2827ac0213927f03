// A page for browser tests that reach the database layer directly, built from the real modules.
import { createBill } from '../../app/billing/billService';
import { generateInvoicePdf } from '../../app/billing/invoicePdf';
import { imageDbName, imageStoreName } from '../../app/catalogue/productImageService';
import { uploadProductImage } from '../../app/catalogue/productImageUpload';
import { exportImageForSave, openImage } from '../../app/core/core';
import { initDatabase, saveDatabase } from '../../app/database/persistence';
import { execute, queryAll } from '../../app/database/query';
import { indexedDbCopy, localStorageCopy } from '../../app/database/storedCopies';
import { subscribeToToasts } from '../../app/frame/toast';
import { printReceipt } from '../../app/printing/printService';
import { buildGstr1JsonText } from '../../app/reports/gstService';
import { SessionStore } from '../../app/staff/SessionStore';
import { createUser, updateUserPin } from '../../app/staff/users';

const login = (pin: string) => SessionStore.getState().login(pin);

// Every toast message shown since the page loaded.
const toasts: string[] = [];
subscribeToToasts((toast) => toasts.push(toast.message));

// The stored record of a picture key, read as a page would.
function storedPicture(key: string): Promise<Blob | undefined> {
  return new Promise((resolve, reject) => {
    const open = indexedDB.open(imageDbName, 1);
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
      const get = open.result.transaction(imageStoreName).objectStore(imageStoreName).get(key);
      get.onsuccess = () => resolve(get.result?.blob);
      get.onerror = () => reject(get.error);
    };
  });
}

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
      toasts: string[];
      uploadProductImage: typeof uploadProductImage;
      storedPicture: typeof storedPicture;
      printReceipt: typeof printReceipt;
      generateInvoicePdf: typeof generateInvoicePdf;
      openImage: typeof openImage;
      exportImageForSave: typeof exportImageForSave;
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
  toasts,
  uploadProductImage,
  storedPicture,
  printReceipt,
  generateInvoicePdf,
  openImage,
  exportImageForSave,
  copies: { indexedDb: indexedDbCopy, localStorage: localStorageCopy },
  createBill,
  buildGstr1JsonText,
};
