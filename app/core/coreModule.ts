// The shape of the WebAssembly core as the page sees it: its C exports and the callbacks it
// makes into the page.

export enum LogLevel {
  info = 0,
  warn = 1,
  error = 2,
}

export interface CorePlatform {
  now(): number;
  randomBytes(count: number): Uint8Array;
  formatCurrency(amount: number, decimals: number): string;
  pbkdf2Sha256(password: string, salt: Uint8Array, iterations: number, length: number): Uint8Array;
  hmacSha1(key: Uint8Array, message: Uint8Array): Uint8Array;
  log(level: LogLevel, tag: string, text: string): void;
}

export interface CoreModuleOptions {
  wasmBinary?: ArrayBuffer | Uint8Array;
  platform: CorePlatform;
  print?: (text: string) => void;
  printErr?: (text: string) => void;
}

export interface CoreModule {
  HEAPU8: Uint8Array;
  _tw_call(name: number, args: number): number;
  _tw_call_status(): number;
  _tw_alloc(size: number): number;
  _tw_free(pointer: number): void;
  _tw_open_image(buffer: number, size: number, savedDigest: number): number;
  _tw_export_image(): number;
  _tw_answer_size(): number;
  _tw_data_change_count(): number;
}
