// The Emscripten build of the core (build/wasm); core.ts gives it its real type.
declare module 'tillwick-core-wasm/tillwick_core.mjs' {
  const createTillwickCore: (options: unknown) => Promise<unknown>;
  export default createTillwickCore;
}
declare module 'tillwick-core-wasm/tillwick_core.wasm?url' {
  const url: string;
  export default url;
}
