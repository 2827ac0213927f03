// Real 2D drawing for page tests: happy-dom's canvas draws nothing by itself, so each canvas
// element gets a Skia canvas of its current size; resizing the element starts a blank one, as a
// browser does.
import { Canvas, type SKRSContext2D } from '@napi-rs/canvas';

interface CanvasShape {
  width: number;
  height: number;
}

const backing = new WeakMap<object, Canvas>();

function canvasOf(element: CanvasShape): Canvas {
  let canvas = backing.get(element);
  if (!canvas || canvas.width !== element.width || canvas.height !== element.height) {
    canvas = new Canvas(Math.max(element.width, 1), Math.max(element.height, 1));
    backing.set(element, canvas);
  }
  return canvas;
}

// The element's context follows the element's size at every call.
function contextOf(element: CanvasShape): SKRSContext2D {
  return new Proxy({} as SKRSContext2D, {
    get(_, name) {
      const context = canvasOf(element).getContext('2d');
      const value = Reflect.get(context, name);
      return typeof value === 'function' ? value.bind(context) : value;
    },
    set(_, name, value) {
      return Reflect.set(canvasOf(element).getContext('2d'), name, value);
    },
  });
}

const adapter = {
  getContext: ({ canvas }: { canvas: CanvasShape }, type: string) => (type === '2d' ? contextOf(canvas) : null),
  toDataURL: ({ canvas }: { canvas: CanvasShape }, type = 'image/png', quality?: unknown) =>
    canvasOf(canvas).toDataURL(type as 'image/png', quality as number),
  toBlob: ({ canvas }: { canvas: CanvasShape }, callback: (blob: Blob | null) => void, type = 'image/png') => {
    const bytes = canvasOf(canvas).toBuffer(type as 'image/png');
    callback(new Blob([new Uint8Array(bytes)], { type }));
  },
};

export function installTestCanvas(): void {
  (window as unknown as { happyDOM: { settings: { canvasAdapter: unknown } } }).happyDOM.settings.canvasAdapter =
    adapter;
}
