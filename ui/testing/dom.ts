import { render, type ComponentChild } from 'preact';
import { act } from 'preact/test-utils';
import { vi } from 'vitest';

/** Renders into a fresh container attached to the document; `update` re-renders in place. */
export function mount(tree: ComponentChild) {
  const container = document.createElement('div');
  document.body.append(container);
  act(() => render(tree, container));
  return {
    container,
    update(next: ComponentChild) {
      act(() => render(next, container));
    },
    unmount() {
      act(() => render(null, container));
      container.remove();
    },
  };
}

export interface PointerInit {
  x?: number;
  y?: number;
  id?: number;
  button?: number;
}

/** Dispatches a bubbling, cancelable pointer event and returns it (to read defaultPrevented). */
export function pointer(target: Element, type: string, init: PointerInit = {}): PointerEvent {
  const event = new PointerEvent(type, {
    bubbles: true,
    cancelable: true,
    clientX: init.x ?? 0,
    clientY: init.y ?? 0,
    pointerId: init.id ?? 1,
    button: init.button ?? 0,
  });
  act(() => {
    target.dispatchEvent(event);
  });
  return event;
}

/** Replaces animation frames with a queue the test runs by hand. */
export function manualFrames() {
  let next = 1;
  const queue = new Map<number, FrameRequestCallback>();
  vi.stubGlobal('requestAnimationFrame', (callback: FrameRequestCallback) => {
    const handle = next;
    next += 1;
    queue.set(handle, callback);
    return handle;
  });
  vi.stubGlobal('cancelAnimationFrame', (handle: number) => {
    queue.delete(handle);
  });
  return {
    get pending() {
      return queue.size;
    },
    /** Runs the frame callbacks requested so far. */
    run() {
      const callbacks = [...queue.values()];
      queue.clear();
      act(() => {
        for (const callback of callbacks) callback(performance.now());
      });
    },
  };
}

/** Makes an element report the given on-screen box. */
export function placeAt(
  element: Element,
  left: number,
  top: number,
  width: number,
  height: number,
) {
  element.getBoundingClientRect = () =>
    ({
      left,
      top,
      width,
      height,
      x: left,
      y: top,
      right: left + width,
      bottom: top + height,
    }) as DOMRect;
}
